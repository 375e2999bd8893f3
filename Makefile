# The two entry points of the README; everything else lives in scripts/.
.PHONY: run test
run:
	scripts/run.sh
test:
	scripts/test.sh debug
