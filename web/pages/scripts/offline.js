// The course kept for use offline, as a page tells the reader of it: the
// page asks the browser to keep the site (the service worker, sw.js at the
// site's root, offline-worker.js), and says in one line at its foot when
// the course is being kept, when it is ready offline and how much it
// keeps, when a newer version has been fetched (with the button that
// brings it in), and, once in a visit, when the browser would not keep it.
//
// Nothing of it where there is no service worker: a page read from a file
// on disk, a browser without them, and a program's page inside the notes,
// whose own page speaks for it.
//
// worker: the service worker's address; place: the line at the page's foot;
// words: the page's words (offlineKeeping, offlineReady, ...).
import { formatNumber } from './numbers.js';
import { say } from './phrases.js';

const saidKey = 'course-offline-refusal-said';

export function keepOffline({ worker, place, words }) {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol) || window.parent !== window) {
    return;
  }
  const container = navigator.serviceWorker;
  const size = (bytes) => formatNumber(bytes / 1e6, { single: false, digits: 2, decimal: words.liveDecimal });
  // Said at once where the page changes it while the reader is on it; the
  // page's first word, on a page just opened, is not announced.
  // (The line's state, as data-state, is what it last came to: keeping,
  // ready, newer or refused, even where a refusal is not said again.)
  let settled = false;
  const show = (state, html) => {
    place.dataset.state = state;
    place.innerHTML = html;
    place.hidden = html === '';
    if (settled) {
      place.setAttribute('role', 'status');
    }
  };
  let keptAlready = Boolean(container.controller);
  const ready = (bytes) => {
    keptAlready = true;
    show('ready', say(words.offlineReady, { size: size(bytes) }));
  };
  const asked = (registration) => {
    if (registration.active) {
      registration.active.postMessage({ kind: 'offline-which' });
    }
  };
  const newer = (registration) => {
    show('newer', `${words.offlineNewer} <button type="button">${words.offlineUseNewer}</button>`);
    place.querySelector('button').addEventListener('click', () => {
      if (registration.waiting) {
        registration.waiting.postMessage({ kind: 'offline-take-over' });
      }
    });
  };
  // Once in a visit: the reader has been told that this browser will not
  // keep the course, and the pages that follow say nothing more of it.
  const refusals = { full: words.offlineFull, refused: words.offlineRefused, unfetched: words.offlineUnfetched };
  const refused = (why) => {
    let said = false;
    try {
      said = window.sessionStorage.getItem(saidKey) === '1';
      window.sessionStorage.setItem(saidKey, '1');
    } catch {
      // (Storage refused as well: said on this page, as on every other.)
    }
    show('refused', said ? '' : refusals[why] || refusals.unfetched);
  };
  // (A version already kept goes on working when a newer one cannot be
  // kept: nothing is said of the newer one's failure then.)

  // This page's version. A worker of another that takes the page over
  // while it is open has it load again, as that version's, whole; one of
  // its own (as one does once it is ready) changes nothing, and a page that
  // came already unlike its worker is left as it came, never loaded again
  // and again.
  const mark = document.querySelector('meta[name="course-version"]');
  const version = mark ? mark.content : '';
  let takenOver = false;
  let reloading = false;
  container.addEventListener('controllerchange', () => {
    takenOver = true;
    if (container.controller) {
      container.controller.postMessage({ kind: 'offline-which' });
    }
  });
  container.addEventListener('message', (event) => {
    const { kind, bytes, why } = event.data || {};
    const said = kind === 'offline-this' || kind === 'offline-ready';
    if (said && event.data.version === version) {
      ready(bytes);
    } else if (said && takenOver && event.source === container.controller && !reloading) {
      reloading = true;
      window.location.reload();
    } else if (kind === 'offline-failed' && !keptAlready) {
      refused(why);
    }
  });
  // (Else the worker's words wait until the whole page has loaded, its
  // programs' frames too.)
  container.startMessages();

  container
    .register(worker, { updateViaCache: 'none' })
    .then((registration) => {
      const watch = (installing) => {
        installing.addEventListener('statechange', () => {
          if (installing.state === 'installed' && registration.active) {
            newer(registration);
          }
        });
      };
      keptAlready = keptAlready || Boolean(registration.active);
      if (registration.waiting && registration.active) {
        newer(registration);
      } else if (registration.installing && !registration.active) {
        show('keeping', words.offlineKeeping);
        watch(registration.installing);
      } else {
        if (registration.installing) {
          watch(registration.installing);
        }
        asked(registration);
      }
      registration.addEventListener('updatefound', () => {
        if (registration.installing) {
          watch(registration.installing);
        }
      });
      settled = true;
    })
    .catch((error) => {
      settled = true;
      // (A registration this browser holds from before still answers, if
      // there is one.)
      container.getRegistration(new URL('./', worker).href).then(
        (registration) => {
          if (registration && registration.active) {
            asked(registration);
            return;
          }
          refused(error && error.name === 'SecurityError' ? 'refused' : 'unfetched');
          // With no worker left (a browser drops it when its site no
          // longer has it), nothing it kept can be used: it goes too.
          // (This site's, named for its place: the origin may hold other
          // sites' too.)
          const prefix = `course-${encodeURIComponent(new URL('./', worker).pathname)}-`;
          if (!registration && window.caches) {
            window.caches
              .keys()
              .then((names) =>
                Promise.all(names.filter((name) => name.startsWith(prefix)).map((name) => window.caches.delete(name)))
              )
              .catch(() => {});
          }
        },
        () => refused('refused')
      );
    });
}
