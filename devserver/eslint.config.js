'use strict';
// ESLint for the project's JavaScript: CommonJS on Node (the reference server, its tests and
// tools, and the Node scripts and test peers elsewhere in the tree), ES modules on Node
// (*.mjs) and the web page's service worker. scripts/lint.sh
// runs it from the repository root with this file as its configuration.
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['**/node_modules/**', 'build/**', 'out/**', '**/data/**'] },
  js.configs.recommended,
  {
    files: ['**/*.js'],
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: 'commonjs',
      globals: { ...globals.node },
    },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      // A parameter a callee's signature needs but the body does not use (Express tells an
      // error handler by its four parameters) is named with a leading underscore.
      'no-unused-vars': ['error', { args: 'after-used', argsIgnorePattern: '^_', caughtErrors: 'all' }],
      'no-var': 'error',
      'prefer-const': 'error',
      eqeqeq: ['error', 'always'],
      strict: ['error', 'global'],
    },
  },
  // Node scripts written as ES modules (the browser test, its benchmark, the page's stager).
  {
    files: ['**/*.mjs'],
    languageOptions: { ecmaVersion: 2023, sourceType: 'module', globals: { ...globals.node } },
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', argsIgnorePattern: '^_', caughtErrors: 'all' }],
      'no-var': 'error',
      'prefer-const': 'error',
      eqeqeq: ['error', 'always'],
    },
  },
  // The web page's service worker runs in the browser.
  {
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
];
