// The static server that scripts/web runs (web/serve.mjs), run as a
// program on a small folder of its own, as a user who is not root (root
// may read a file that no one may read): what it sends, and what it
// refuses.
//
//     node --test serve_test.mjs
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'serve.mjs');
const asRoot = process.getuid() === 0;

// The server runs from a copy in a folder anyone may enter, as nobody
// where the test runs as root.
const work = mkdtempSync(join(tmpdir(), 'serve-test-'));
chmodSync(work, 0o755);
const site = join(work, 'site');
const page = '<!doctype html><title>a page</title>\n'.repeat(20);
const secret = 'the secret outside the folder\n';

function server(folder) {
  const command = [process.execPath, join(work, 'serve.mjs'), folder, '0'];
  const [program, ...args] = asRoot
    ? ['setpriv', '--reuid=nobody', '--regid=nogroup', '--clear-groups', ...command]
    : command;
  return spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
}

let serving;
let port;

before(async () => {
  copyFileSync(serveScript, join(work, 'serve.mjs'));
  mkdirSync(join(site, 'folder'), { recursive: true });
  writeFileSync(join(site, 'index.html'), page);
  writeFileSync(join(site, 'folder', 'index.html'), 'the folder\n');
  writeFileSync(join(site, 'program.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(site, 'picture.png'), Buffer.alloc(300, 7));
  writeFileSync(join(site, 'font.woff2'), Buffer.alloc(300, 7));
  for (const name of ['program.cpp', 'program.h', 'experiment.change']) {
    writeFileSync(join(site, name), `// ${name}\n`);
  }
  writeFileSync(join(site, 'unreadable.js'), 'no one may read this\n');
  chmodSync(join(site, 'unreadable.js'), 0o000);
  writeFileSync(join(work, 'secret.txt'), secret);
  symlinkSync(join(work, 'secret.txt'), join(site, 'out.txt'));
  symlinkSync(join(site, 'index.html'), join(site, 'in.html'));
  // A folder whose index.html leads out of the folder.
  mkdirSync(join(site, 'linked'));
  symlinkSync(join(work, 'secret.txt'), join(site, 'linked', 'index.html'));
  for (const path of [work, site, join(site, 'folder'), join(site, 'linked')]) {
    chmodSync(path, 0o755);
  }

  serving = server(site);
  port = await new Promise((done, fail) => {
    let said = '';
    serving.stdout.on('data', (chunk) => {
      said += chunk;
      const match = /^Serving .* at http:\/\/127\.0\.0\.1:(\d+)\/ \(Ctrl-C stops it\)$/m.exec(said);
      if (match) {
        done(Number(match[1]));
      }
    });
    serving.once('exit', (code) => fail(new Error(`the server ended with status ${code} before it served: ${said}`)));
  });
});

after(() => {
  serving?.kill();
  rmSync(work, { recursive: true, force: true });
});

// A request with the path sent exactly as given, dots and escapes and all,
// as a hostile client would send it.
function fetchRaw(path, { method = 'GET', headers = {} } = {}) {
  return new Promise((done, fail) => {
    const sent = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () =>
        done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) })
      );
    });
    sent.on('error', fail);
    sent.end();
  });
}

describe('what it sends', () => {
  test('a file, with its type, as it is to a client that takes no gzip', async () => {
    const got = await fetchRaw('/index.html');
    assert.equal(got.status, 200);
    assert.equal(got.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(got.headers['content-encoding'], undefined);
    assert.equal(got.body.toString(), page);
    assert.equal(Number(got.headers['content-length']), got.body.length);
  });

  test('gzipped to a client that takes it, as static hosts do; pictures as they are', async () => {
    for (const [path, original] of [
      ['/index.html', Buffer.from(page)],
      ['/program.wasm', null],
    ]) {
      const got = await fetchRaw(path, { headers: { 'Accept-Encoding': 'gzip, deflate, br' } });
      assert.equal(got.status, 200, path);
      assert.equal(got.headers['content-encoding'], 'gzip', `${path} was not gzipped`);
      assert.equal(got.headers.vary, 'Accept-Encoding');
      if (original) {
        assert.ok(
          got.body.length < original.length,
          `${path}: ${got.body.length} bytes gzipped, ${original.length} not`
        );
        assert.equal(gunzipSync(got.body).toString(), original.toString());
      }
    }
    const wasm = await fetchRaw('/program.wasm');
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    const picture = await fetchRaw('/picture.png', { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(picture.headers['content-encoding'], undefined, 'a PNG was gzipped');
    const font = await fetchRaw('/font.woff2', { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(font.headers['content-type'], 'font/woff2');
    assert.equal(font.headers['content-encoding'], undefined, 'a WOFF2 font was gzipped');
  });

  test("the programs' sources and the changes to them as text, to be read rather than downloaded", async () => {
    for (const name of ['program.cpp', 'program.h', 'experiment.change']) {
      const got = await fetchRaw(`/${name}`);
      assert.equal(got.status, 200, name);
      assert.equal(got.headers['content-type'], 'text/plain; charset=utf-8', name);
    }
  });

  test('gzip only where the client takes it: weights of 0 refuse it', async () => {
    for (const [accepted, expected] of [
      ['gzip', 'gzip'],
      ['gzip;q=0.5, identity', 'gzip'],
      ['*', 'gzip'],
      ['br;q=1, *;q=0.1', 'gzip'],
      ['gzip;q=0', undefined],
      ['gzip; q=0.0, deflate', undefined],
      ['*;q=0', undefined],
      ['*, gzip;q=0', undefined],
      ['deflate, br', undefined],
      ['', undefined],
    ]) {
      const got = await fetchRaw('/index.html', { headers: { 'Accept-Encoding': accepted } });
      assert.equal(got.headers['content-encoding'], expected, `Accept-Encoding: ${accepted}`);
      const body = expected ? gunzipSync(got.body) : got.body;
      assert.equal(body.toString(), page, `Accept-Encoding: ${accepted}`);
    }
  });

  test('HEAD: the very headers of GET, and no body', async () => {
    for (const headers of [{}, { 'Accept-Encoding': 'gzip' }]) {
      for (const path of ['/index.html', '/program.wasm', '/picture.png']) {
        const get = await fetchRaw(path, { headers });
        const head = await fetchRaw(path, { method: 'HEAD', headers });
        assert.equal(head.status, 200, path);
        assert.equal(head.body.length, 0, `${path}: HEAD sent a body`);
        const without = (headers) => Object.fromEntries(Object.entries(headers).filter(([name]) => name !== 'date'));
        assert.deepEqual(without(head.headers), without(get.headers), `${path}, ${JSON.stringify(headers)}`);
      }
    }
  });

  test('a tag for each form of a file: asked again with it, 304 and nothing more', async () => {
    for (const headers of [{}, { 'Accept-Encoding': 'gzip' }]) {
      const first = await fetchRaw('/index.html', { headers });
      const tag = first.headers.etag;
      assert.match(tag ?? '', /^"[\w-]+"$/, 'no ETag');
      const again = await fetchRaw('/index.html', { headers: { ...headers, 'If-None-Match': tag } });
      assert.equal(again.status, 304, `asked again with ${tag}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, tag);
      const other = await fetchRaw('/index.html', { headers: { ...headers, 'If-None-Match': '"another"' } });
      assert.equal(other.status, 200, 'asked with another tag');
    }
    const plain = (await fetchRaw('/index.html')).headers.etag;
    const zipped = (await fetchRaw('/index.html', { headers: { 'Accept-Encoding': 'gzip' } })).headers.etag;
    assert.notEqual(plain, zipped, "the gzipped form has the plain form's tag");
    const stale = await fetchRaw('/index.html', { headers: { 'If-None-Match': zipped } });
    assert.equal(stale.status, 200, "the gzipped form's tag was taken for the plain form");
  });

  test('a folder: its index.html, and its path without the slash redirected to the path with it', async () => {
    const redirect = await fetchRaw('/folder?x=1');
    assert.equal(redirect.status, 301);
    assert.equal(redirect.headers.location, '/folder/?x=1');
    const index = await fetchRaw('/folder/');
    assert.equal(index.status, 200);
    assert.equal(index.body.toString(), 'the folder\n');
    assert.equal((await fetchRaw('/')).body.toString(), page);
  });

  test('a path as a path: doubled slashes and dots lead within the folder, never to a host', async () => {
    for (const [path, body] of [
      ['//folder/index.html', 'the folder\n'],
      ['/.//folder/', 'the folder\n'],
      ['/folder//index.html', 'the folder\n'],
      ['//index.html', page],
    ]) {
      const got = await fetchRaw(path);
      assert.equal(got.status, 200, path);
      assert.equal(got.body.toString(), body, path);
    }
    for (const path of ['//folder', '/.//folder', '/./folder', '//.//folder']) {
      const got = await fetchRaw(path);
      assert.equal(got.status, 301, path);
      assert.equal(got.headers.location, '/folder/', path);
    }
  });

  test('a link to a file inside the folder', async () => {
    const got = await fetchRaw('/in.html');
    assert.equal(got.status, 200);
    assert.equal(got.body.toString(), page);
  });
});

describe('what it refuses', () => {
  test('any method but GET and HEAD, with 405 and what is allowed', async () => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
      const got = await fetchRaw('/index.html', { method });
      assert.equal(got.status, 405, method);
      assert.equal(got.headers.allow, 'GET, HEAD', method);
    }
  });

  test('paths out of the folder, escaped or not', async () => {
    for (const path of [
      '/../secret.txt',
      '/..%2fsecret.txt',
      '/%2e%2e/secret.txt',
      '/folder/..%2f..%2fsecret.txt',
      '/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc%2fpasswd',
      '/..%5csecret.txt',
      '/%00secret.txt',
    ]) {
      const got = await fetchRaw(path);
      assert.ok(got.status === 404 || got.status === 400, `${path} got ${got.status}: ${got.body}`);
      assert.ok(
        !got.body.toString().includes('secret') && !got.body.toString().includes('root:'),
        `${path} sent what lies outside the folder: ${got.body}`
      );
    }
  });

  test("a symbolic link that leads out of the folder, a folder's index.html too", async () => {
    for (const path of ['/out.txt', '/linked/', '/linked/index.html']) {
      const got = await fetchRaw(path);
      assert.equal(got.status, 404, `${path}: the link out was followed: ${got.status} ${got.body}`);
      assert.ok(!got.body.toString().includes('secret'), path);
    }
  });

  test('a file it cannot read: an error for that request, and the next one served', async () => {
    const got = await fetchRaw('/unreadable.js');
    assert.ok(got.status === 403 || got.status === 500, `an unreadable file got ${got.status}`);
    assert.equal(serving.exitCode, null, 'the server ended');
    const next = await fetchRaw('/index.html');
    assert.equal(next.status, 200, 'the request after it was not served');
  });

  test('a folder that does not exist: an error at start, saying so', () => {
    const run = spawnSync(process.execPath, [join(work, 'serve.mjs'), join(work, 'no-such-folder'), '0'], {
      encoding: 'utf8',
      timeout: 30000,
    });
    assert.equal(run.status, 1, `status ${run.status}: ${run.stdout}${run.stderr}`);
    assert.match(run.stderr, /there is no folder .*no-such-folder to serve/);
    assert.doesNotMatch(run.stdout, /Serving/);
  });
});
