// A static file server for the pages, on 127.0.0.1 only: what any static
// host does, and no more. Written here rather than taken from npm so that
// serving the pages needs Node.js alone, which the browser build needs
// anyway.
//
//     node web/serve.mjs FOLDER [PORT]
//
// PORT 0, or none, takes any free port. The line "Serving FOLDER at URL" on
// standard output says which, once the server listens.
//
// It answers GET and HEAD, and 405 to anything else; sends a folder's
// index.html, and redirects a folder's path without its last slash to the
// path with it; serves nothing outside the folder, symbolic links
// included; gzips what it sends where the client accepts it; and answers
// a file it cannot read with an error, for that request alone.

import { realpathSync, statSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

const gzipped = promisify(gzip);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.md': 'text/markdown; charset=utf-8',
  '.change': 'text/plain; charset=utf-8',
};
// Pictures are compressed already.
const compressible = (type) => !type.startsWith('image/') || type === 'image/svg+xml';

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(`${text}\n`);
}

// The file that a URL's decoded path names in a folder (root, a real path),
// as this server finds it: { file } for a file, { redirect: true } for a
// folder asked for without its slash. Only files under the folder,
// whatever the path says: its dots and its escaped slashes are resolved
// here, its links below; anything else throws with the code ENOENT.
export async function fileFor(root, path) {
  const inside = (name) => name === root || name.startsWith(root + sep);
  const missing = (why) => Object.assign(new Error(why), { code: 'ENOENT' });
  let file = resolve(join(root, path));
  if (!inside(file)) {
    throw missing('outside');
  }
  file = await realpath(file);
  if (!inside(file)) {
    throw missing('a link out of the folder');
  }
  let stats = await stat(file);
  if (stats.isDirectory()) {
    if (!path.endsWith('/')) {
      return { redirect: true };
    }
    file = join(file, 'index.html');
    stats = await stat(file);
  }
  if (!stats.isFile()) {
    throw missing('not a file');
  }
  return { file };
}

// The request handler for the folder, which must exist: for a server of
// one's own, or to wrap in another handler. A rewrite, where given, may
// change a file's bytes before they are sent (the tests put their
// instruments into each page so).
export function staticFiles(folder, { rewrite } = {}) {
  const root = realpathSync(folder);
  if (!statSync(root).isDirectory()) {
    throw new Error(`${folder} is not a folder`);
  }

  return async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, 'Method not allowed', { Allow: 'GET, HEAD' });
      return;
    }
    let url;
    let path;
    try {
      url = new URL(request.url, 'http://localhost');
      path = decodeURIComponent(url.pathname);
      if (path.includes('\0')) {
        throw new Error('a NUL in the path');
      }
    } catch {
      answer(response, 400, 'Bad request');
      return;
    }
    try {
      const { file, redirect } = await fileFor(root, path);
      if (redirect) {
        response.writeHead(301, { Location: `${url.pathname}/${url.search}` }).end();
        return;
      }
      const type = types[extname(file)] || 'application/octet-stream';
      let body = await readFile(file);
      if (rewrite) {
        body = rewrite(file, body);
      }
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
      if (compressible(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = await gzipped(body);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      if (response.headersSent) {
        response.destroy();
      } else if (error.code === 'ENOENT' || error.code === 'ENOTDIR') {
        answer(response, 404, 'Not found');
      } else if (error.code === 'EACCES' || error.code === 'EPERM') {
        answer(response, 403, 'Forbidden: the file cannot be read');
      } else {
        answer(response, 500, `The file cannot be read: ${error.code || error.message}`);
      }
    }
  };
}

// Serves the folder on 127.0.0.1; resolves to the listening server.
export function serve(folder, port = 0) {
  const server = createServer(staticFiles(folder));
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

// Run as a program, not imported (the tests import it).
if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || (port !== undefined && !/^\d+$/.test(port))) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await serve(folder, Number(port || 0));
  } catch (error) {
    if (error.code === 'ENOENT' || error.code === 'ENOTDIR' || /is not a folder/.test(error.message)) {
      console.error(`serve: there is no folder ${folder} to serve`);
    } else if (error.code === 'EADDRINUSE') {
      console.error(`serve: cannot listen on 127.0.0.1:${port}: the port is in use`);
    } else {
      console.error(`serve: cannot serve ${folder} on 127.0.0.1:${port}: ${error.message}`);
    }
    process.exit(1);
  }
  console.log(`Serving ${resolve(folder)} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
}
