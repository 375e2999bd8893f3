'use strict';
// The server's log: one line per event, stamped with the time. By default log lines go to
// standard output and warnings to standard error; with a log file set, both go to that file,
// which the server opens itself so that it is the owner's alone (0600) whatever the umask of
// the shell that started it. It holds the one-time codes the development server "sends".
const fs = require('node:fs');

const stamp = (line) => `${new Date().toISOString()} ${line}\n`;

function lineLoggers(logFile) {
  if (!logFile) {
    return {
      log: (line) => process.stdout.write(stamp(line)),
      warn: (line) => process.stderr.write(stamp(line)),
      close() {},
    };
  }
  const fd = fs.openSync(logFile, 'a', 0o600);
  fs.fchmodSync(fd, 0o600);
  let open = true;
  const write = (line) => {
    if (open) fs.writeSync(fd, stamp(line));
  };
  return {
    log: write,
    warn: write,
    close() {
      if (!open) return;
      open = false;
      fs.closeSync(fd);
    },
  };
}

module.exports = { lineLoggers };
