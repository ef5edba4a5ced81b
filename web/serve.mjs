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
// included; gzips what it sends where the client accepts it; tags each
// file, so that a browser asking again is told it has not changed (304);
// and answers a file it cannot read with an error, for that request alone.

import { createHash } from 'node:crypto';
import { realpathSync, statSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, posix, resolve, sep } from 'node:path';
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
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/markdown; charset=utf-8',
  // The programs' sources and the experiments' changes, which the notes
  // link to: shown as text, not downloaded.
  '.cpp': 'text/plain; charset=utf-8',
  '.h': 'text/plain; charset=utf-8',
  '.change': 'text/plain; charset=utf-8',
};
// Pictures and WOFF2 fonts are compressed already.
const compressible = (type) => (!type.startsWith('image/') && !type.startsWith('font/')) || type === 'image/svg+xml';

// Whether an Accept-Encoding header takes gzip: named, or under "*", with
// a weight above 0 ("gzip;q=0" refuses it).
export function acceptsGzip(header = '') {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    if (!coding) {
      continue;
    }
    const q = parameters.map((p) => /^\s*q\s*=\s*([\d.]+)\s*$/.exec(p)).find(Boolean);
    weights.set(coding.trim(), q ? Number(q[1]) : 1);
  }
  const weight = weights.has('gzip') ? weights.get('gzip') : weights.get('*');
  return weight !== undefined && weight > 0;
}

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(`${text}\n`);
}

// The file that a URL's decoded path names in a folder (root, a real path),
// as this server finds it: { file } for a file, { redirect: true }
// for a folder asked for without its slash. Only files under the folder,
// whatever the path says: its dots, its doubled and escaped slashes are
// resolved here, and every link, a folder's index.html's too, is followed
// before the file is taken; anything else throws with the code ENOENT.
export async function fileFor(root, path) {
  const inside = (name) => name === root || name.startsWith(root + sep);
  const missing = (why) => Object.assign(new Error(why), { code: 'ENOENT' });
  const within = async (name) => {
    if (!inside(resolve(name))) {
      throw missing('outside');
    }
    const real = await realpath(name);
    if (!inside(real)) {
      throw missing('a link out of the folder');
    }
    return real;
  };
  let file = await within(join(root, path));
  let stats = await stat(file);
  if (stats.isDirectory()) {
    if (!path.endsWith('/')) {
      return { redirect: true };
    }
    file = await within(join(file, 'index.html'));
    stats = await stat(file);
  }
  if (!stats.isFile()) {
    throw missing('not a file');
  }
  return { file };
}

// A request's target as a path, not a URL: "//en/index.html" is the
// folder en's file, not a host's. Its query, where it has one, is kept
// apart. Throws where it is no path.
function targetOf(requestUrl) {
  if (!requestUrl.startsWith('/')) {
    throw new Error('not a path');
  }
  const query = requestUrl.indexOf('?');
  const raw = query === -1 ? requestUrl : requestUrl.slice(0, query);
  const path = decodeURIComponent(raw);
  if (path.includes('\0')) {
    throw new Error('a NUL in the path');
  }
  return { raw, path, search: query === -1 ? '' : requestUrl.slice(query) };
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
    let target;
    try {
      target = targetOf(request.url);
    } catch {
      answer(response, 400, 'Bad request');
      return;
    }
    try {
      const { file, redirect } = await fileFor(root, target.path);
      if (redirect) {
        // To the same folder by one path: "/.//en" leads to "/en/", never
        // to "//en/", which a browser would take for a host.
        response.writeHead(301, { Location: `${posix.normalize(target.raw)}/${target.search}` }).end();
        return;
      }
      const type = types[extname(file)] || 'application/octet-stream';
      let body = await readFile(file);
      if (rewrite) {
        body = rewrite(file, body);
      }
      const gzip = compressible(type) && acceptsGzip(request.headers['accept-encoding']);
      // A tag for each of the file's two forms, as sent.
      const tag = `"${createHash('sha1').update(body).digest('base64url')}${gzip ? '-gzip' : ''}"`;
      const headers = {
        'Content-Type': type,
        'Cache-Control': 'no-cache',
        Vary: 'Accept-Encoding',
        ETag: tag,
      };
      const asked = request.headers['if-none-match'];
      if (
        asked !== undefined &&
        asked.split(',').some((each) => [tag, '*'].includes(each.trim().replace(/^W\//, '')))
      ) {
        response.writeHead(304, headers).end();
        return;
      }
      if (gzip) {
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
