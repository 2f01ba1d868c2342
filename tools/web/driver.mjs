// The browser test's npm packages (puppeteer-core, pngjs) live outside the source tree,
// in the web cache that tools/install-web-deps.sh fills, so the tree holds only our files.
import { createRequire } from 'node:module';
import { homedir } from 'node:os';
import { join } from 'node:path';

const cache = process.env.BRICKFALL_WEB_CACHE || join(homedir(), '.cache', 'brickfall-web');
const dir = process.env.BRICKFALL_NODE_DIR || join(cache, 'node');

let require;
try {
  require = createRequire(join(dir, 'package.json'));
  require.resolve('puppeteer-core');
} catch {
  console.error(`the browser driver is not installed in ${dir}: run 'make web-deps'`);
  process.exit(2);
}

const core = require('puppeteer-core');
export const puppeteer = core.default ?? core;
export const { PNG } = require('pngjs');
