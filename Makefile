# The two entry points of the README; everything else lives in scripts/.
.PHONY: run test run-web
run:
	scripts/run.sh
run-web:
	scripts/run-web.sh
# The native build's tests, then the browser build's (under node and headless Chromium), so a
# change that breaks the WebAssembly build fails here too.
test:
	scripts/test.sh debug
	scripts/test.sh web
