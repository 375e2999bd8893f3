# The two entry points of the README; everything else lives in scripts/.
.PHONY: run test run-web
run:
	scripts/run.sh
run-web:
	scripts/run-web.sh
test:
	scripts/test.sh debug
