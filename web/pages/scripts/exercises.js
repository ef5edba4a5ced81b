// An exercise beside the program: the page's address names it
// (?exercise=NAME), and the reader answers it by changing the numbers in
// the live source. "Check" asks the running program, not the numbers
// typed, and holds everything the task asks:
//  - the numbers the task lets change are the only ones changed;
//  - what it asks for (its conditions: where a vertex lands, the camera
//    gluLookAt made, the view volume, what the clipper cuts, a call's
//    argument), each within its tolerance;
//  - the clipper cuts the picture at no plane but those the task lets cut
//    it: nothing the program drew may vanish, wholly or in part, unless
//    the task says so;
//  - the window's size, where the task counts in pixels.
// A wrong answer that the exercise foresees is explained, when what it
// explains is what the program shows; any other is told what was seen
// against what was asked. Under the task, the page lists what Check looks
// at, in the same words, from the same conditions.
//
// The exercises are exercises/exercises.json; make-site.mjs gives this
// page the ones of its program, in its language. The page loads this only
// where the address names an exercise, and starts it with the live
// source's `live`.
import { formatNumber } from './numbers.js';
import { escapeHtml, say } from './phrases.js';
import { cameraOf, clipPicture, heightAt, volumeOf } from './pipeline.js';

export function startExercise(live) {
  var section = document.getElementById('exercise');
  var data = document.getElementById('exercises');
  var name = new URLSearchParams(window.location.search).get('exercise');
  if (!section || !data || name === null) {
    return;
  }
  var words = JSON.parse(document.getElementById('words').textContent);
  var exercise = JSON.parse(data.textContent).find(function (each) {
    return each.name === name;
  });
  section.hidden = false;
  var result = document.getElementById('exercise-result');
  if (!exercise) {
    document.getElementById('exercise-title').textContent = words.exerciseHeading;
    result.innerHTML = say(words.exerciseUnknown, { name: name });
    result.dataset.verdict = 'unknown';
    return;
  }
  document.getElementById('exercise-title').textContent = exercise.title;
  document.getElementById('exercise-task').textContent = exercise.task;
  var back = document.getElementById('exercise-chapter');
  back.href = '../' + exercise.chapterPage + '#exercises';
  back.textContent = say(words.exerciseBack, { chapter: exercise.chapterTitle });
  document.getElementById('exercise-controls').hidden = false;

  var picture = [];
  live.watchScene(function (drawn) {
    picture = drawn;
  });

  // --- what the program shows -----------------------------------------------

  // What the program shows, measured once for each check (the generic
  // explanation and the foreseen wrong answers ask again).
  var seenNow = null;
  // What a vertex measures where a glClear after it cleared it away.
  var erased = { erased: true };
  function measure(condition) {
    if (!seenNow.has(condition)) {
      seenNow.set(condition, measureNow(condition));
    }
    return seenNow.get(condition);
  }

  // undefined: not drawn yet; null: no value there (a vertex with w = 0
  // has no window coordinates).
  function measureNow(condition) {
    if ('vertex' in condition) {
      var through = live.vertex(condition.vertex);
      if (through && through.erased) {
        return erased;
      }
      return through ? through[condition.at] : undefined;
    }
    if ('camera' in condition) {
      // (A matrix that is no rotation makes no camera: it has no place or
      // direction to measure.)
      var made = live.matrixAfter('gluLookAt');
      var camera = made && cameraOf(made.matrix);
      return camera && (condition.camera === 'rotation' || camera.rotation ? camera[condition.camera] : null);
    }
    if ('argument' in condition) {
      return live.heard(condition.argument);
    }
    if ('stack' in condition) {
      return live.stackDepth(condition.stack === 'projection' ? 1 : 0);
    }
    if ('off' in condition) {
      return live.switchedOff(condition.off);
    }
    if ('added' in condition) {
      return live.addedCalls(condition.added);
    }
    if (!picture.length) {
      return undefined;
    }
    var last = picture[picture.length - 1];
    if (condition.volume === 'heightAtOrigin') {
      // (At the depth of the world's origin, which the camera looks at; a
      // volume has no height behind the camera.)
      var origin = live.vertex('0,0,0');
      if (!origin) {
        return undefined;
      }
      return -origin.eye[2] > 0 ? heightAt(last.projection, -origin.eye[2]) : null;
    }
    if ('volume' in condition) {
      return volumeOf(last.projection)[condition.volume];
    }
    var clipped = clipPicture(picture);
    if (condition.scene === 'cut') {
      return clipped.cutBy;
    }
    return (condition.at === 'ndc' ? clipped.ndcBounds : clipped.bounds)[condition.scene];
  }

  function isNumber(value) {
    return typeof value === 'number' && Number.isFinite(value);
  }

  // Why a measured value has no number to compare, or null where it has:
  // a picture the clipper cuts away whole has no bounds, a viewing matrix
  // that is no rotation makes no camera, a projection whose float depth
  // terms have rounded to ±1 puts its plane at no finite distance, a vertex
  // whose w is 0 has no window coordinates, and GL may hold ∞ or NaN.
  function noNumberWhy(condition, value) {
    if (value === erased) {
      return words.exerciseErased;
    }
    if ('scene' in condition && condition.scene !== 'cut' && !isNumber(value)) {
      return words.exerciseNothingInside;
    }
    if ('camera' in condition && value === null) {
      return words.exerciseNoCamera;
    }
    if (condition.volume === 'heightAtOrigin' && value === null) {
      return words.exerciseOriginBehind;
    }
    if ('volume' in condition && !isNumber(value)) {
      return words.exerciseNoPlane;
    }
    if (value === null) {
      return words.exerciseNoDivide;
    }
    var numbers = Array.isArray(value) ? value : [value];
    var notFinite = numbers.some(function (one) {
      return typeof one === 'number' && !Number.isFinite(one);
    });
    return notFinite ? words.exerciseNotFinite : null;
  }

  // Whether a value meets a condition: "is" (within "within"), "has",
  // "atLeast", "atMost", each element by element where the value is a
  // list (null: any), and "not" turns it round. The planes that cut are
  // names, compared as a set.
  function meets(value, condition) {
    // (Where there is no number, nothing is met, not even a "not".)
    if (value === undefined || noNumberWhy(condition, value)) {
      return false;
    }
    var each = function (wanted, test) {
      if (!Array.isArray(wanted)) {
        return isNumber(value) && test(value, wanted);
      }
      return wanted.every(function (one, i) {
        return one === null || (isNumber(value[i]) && test(value[i], one));
      });
    };
    var ok = true;
    if ('is' in condition) {
      if (condition.scene === 'cut') {
        ok =
          value.length === condition.is.length &&
          condition.is.every(function (one) {
            return value.indexOf(one) >= 0;
          });
      } else if (typeof condition.is === 'boolean') {
        ok = value === condition.is;
      } else {
        var within = condition.within || 0;
        ok = each(condition.is, function (a, b) {
          return Math.abs(a - b) <= within;
        });
      }
    }
    if ('has' in condition) {
      ok = ok && value.indexOf(condition.has) >= 0;
    }
    if ('atLeast' in condition) {
      ok =
        ok &&
        each(condition.atLeast, function (a, b) {
          return a >= b;
        });
    }
    if ('atMost' in condition) {
      ok =
        ok &&
        each(condition.atMost, function (a, b) {
          return a <= b;
        });
    }
    return condition.not ? !ok : ok;
  }

  // --- in words -------------------------------------------------------------

  // Six digits, in the reader's words; nothing but 0 is written 0.
  function number(value) {
    return formatNumber(value, { single: false, digits: 6, decimal: words.liveDecimal, minus: '−' });
  }

  // A list of names in the reader's words: "a, b and c" (or "a, b or c").
  function listSaid(items, last) {
    if (items.length < 2) {
      return items.join('');
    }
    return (
      items.slice(0, -1).join(words.exerciseNamesSeparator) + (last || words.exerciseAnd) + items[items.length - 1]
    );
  }

  // Clip planes by their tests: those that cut, "x ≥ −w (the left plane)
  // and …"; those a picture fails, or may fail, with "or".
  function planesSaid(planes, last) {
    if (!planes.length) {
      return words.exerciseNone;
    }
    return listSaid(
      planes.map(function (plane) {
        return live.planesSaid([plane]);
      }),
      last || words.exerciseOr
    );
  }

  function text(value, condition) {
    if (typeof value === 'boolean') {
      return value ? words.exerciseYes : words.exerciseNo;
    }
    if (condition && condition.scene === 'cut') {
      return planesSaid(value, words.exerciseAnd);
    }
    if (Array.isArray(value)) {
      return (
        '(' +
        value
          .map(function (one) {
            return one === null ? words.exerciseAny : number(one);
          })
          .join(words.liveListSeparator) +
        ')'
      );
    }
    return number(value);
  }

  function wanted(condition) {
    if (condition.not) {
      return say(words.exerciseNot, { value: wanted(Object.assign({}, condition, { not: false })) });
    }
    var parts = [];
    if ('is' in condition) {
      parts.push(
        condition.within
          ? say(words.exerciseWithin, { value: text(condition.is), within: number(condition.within) })
          : text(condition.is, condition)
      );
    }
    if ('has' in condition) {
      parts.push(say(words.exerciseHas, { value: planesSaid([condition.has]) }));
    }
    if ('atLeast' in condition) {
      parts.push(say(words.exerciseAtLeast, { value: text(condition.atLeast) }));
    }
    if ('atMost' in condition) {
      parts.push(say(words.exerciseAtMost, { value: text(condition.atMost) }));
    }
    return parts.join(words.exerciseAnd);
  }

  function measureName(condition) {
    var kind = Object.keys(words.exerciseMeasures).find(function (key) {
      return key in condition;
    });
    var phrase = words.exerciseMeasures[kind];
    // A vertex is named as the notes write a point: (−4, 0), or (−4; 0)
    // where the decimal mark is a comma (the second of two with those
    // coordinates, -15,5@2, as the point it is).
    var vertex = condition.vertex
      ? condition.vertex.split('@')[0].split(',').map(Number).map(number).join(words.liveListSeparator)
      : '';
    var detail =
      kind === 'scene'
        ? condition.scene + (condition.at === 'ndc' && condition.scene !== 'cut' ? 'Ndc' : '')
        : condition.at || condition.camera || condition.volume || condition.stack;
    return say(typeof phrase === 'string' ? phrase : phrase[detail], {
      vertex: vertex,
      name: condition.argument ? labelOf(condition.argument) : '',
      function: condition.off || condition.added || '',
    });
  }

  // The part of a value the condition asks about: a vertex's window
  // coordinates come with their depth, and only x and y are asked.
  function shownPart(condition, value) {
    var asked = condition.is || condition.atLeast || condition.atMost;
    if (Array.isArray(value) && Array.isArray(asked) && condition.scene !== 'cut' && asked.length < value.length) {
      return value.slice(0, asked.length);
    }
    return value;
  }

  // The numbers this exercise lets change, by their names in the source,
  // said by their labels; every number of a call, as that call's numbers.
  var inputs = live.numbers();
  // The number of that name as the page holds it now: { label, value, ... }.
  function inputNamed(name) {
    return live.numbers().find(function (each) {
      return each.name === name;
    });
  }
  function labelOf(name) {
    var input = inputNamed(name);
    return input ? input.label : name;
  }
  function allowedInWords(names) {
    var said = [];
    names.forEach(function (name) {
      var call = name.split('.')[0];
      var ofCall = inputs.filter(function (input) {
        return input.name.split('.')[0] === call && input.name !== call;
      });
      var whole =
        ofCall.length > 1 &&
        ofCall.every(function (input) {
          return names.indexOf(input.name) >= 0;
        });
      var item = whole ? say(words.exerciseEveryNumberOf, { call: call }) : labelOf(name);
      if (said.indexOf(item) < 0) {
        said.push(item);
      }
    });
    return listSaid(said);
  }
  var anyNumber = exercise.changes === 'any';
  var allowedSaid = anyNumber ? '' : allowedInWords(exercise.changes);

  // What Check looks at, in the words it answers with.
  function asks() {
    var items = [];
    items.push(
      exercise.size
        ? say(words.exerciseAsksSize, { width: exercise.size[0], height: exercise.size[1] })
        : words.exerciseAsksAnySize
    );
    items.push(anyNumber ? words.exerciseAsksAnyNumber : say(words.exerciseAsksNumbers, { names: allowedSaid }));
    exercise.right.forEach(function (condition) {
      items.push(say(words.exerciseAsksCondition, { measure: measureName(condition), wanted: wanted(condition) }));
    });
    items.push(
      exercise.mayCut.length
        ? say(words.exerciseAsksCutOnly, { planes: planesSaid(exercise.mayCut) })
        : words.exerciseAsksNothingCut
    );
    return items;
  }
  var asksList = document.getElementById('exercise-asks');
  asks().forEach(function (html) {
    var item = document.createElement('li');
    item.innerHTML = html; // (say gives HTML, its values escaped)
    asksList.appendChild(item);
  });

  // --- the check --------------------------------------------------------------

  // The number a field holds now, as the program is to have it.
  function numberNow(name) {
    var input = inputNamed(name);
    return input && input.value;
  }

  function changedTooMuch() {
    if (anyNumber) {
      return [];
    }
    var start = exercise.start || {};
    return live.numbers().filter(function (input) {
      var from = input.name in start ? start[input.name] : input.original;
      return input.value !== from && exercise.changes.indexOf(input.name) < 0;
    });
  }

  function programOver() {
    var state = document.body.dataset.state;
    return state === 'ended' || state === 'failed';
  }

  function check() {
    seenNow = new Map();
    if (programOver()) {
      return { verdict: 'ended', text: say(words.exerciseEnded, { again: words.startAgain }) };
    }
    // A frame stepped through is only part of one: the whole is judged.
    if (live.holding()) {
      return { verdict: 'not-ready', text: words.exerciseStepping };
    }
    // Judged on a picture drawn after the last change, of numbers or of
    // the window's size.
    var canvas = document.getElementById('canvas');
    var drawnIn = picture.length ? picture[picture.length - 1].viewport : null;
    var missing = exercise.right.some(function (condition) {
      return measure(condition) === undefined;
    });
    var resized = drawnIn && canvas && (drawnIn[2] !== canvas.width || drawnIn[3] !== canvas.height);
    // (A glClear moved after every drawing leaves the window empty: that
    // is what the program shows, once it has drawn.)
    if (live.settled() && !picture.length && live.ordered() && !missing) {
      return { verdict: 'wrong', text: words.exerciseAllCleared };
    }
    if (!live.settled() || missing || !drawnIn || resized) {
      return { verdict: 'not-ready', text: words.exerciseNotReady };
    }
    // A number the program takes only when it next makes its call (a
    // delay, at the next step of the turn) is judged once it has.
    var waiting = exercise.right.find(function (condition) {
      return 'argument' in condition && measure(condition) !== numberNow(condition.argument);
    });
    if (waiting) {
      return {
        verdict: 'not-ready',
        text: say(words.exerciseNotHeardYet, {
          name: labelOf(waiting.argument),
          had: text(measure(waiting)),
        }),
      };
    }
    if (exercise.size && (drawnIn[2] !== exercise.size[0] || drawnIn[3] !== exercise.size[1])) {
      return {
        verdict: 'resize',
        text: say(words.exerciseSize, { width: exercise.size[0], height: exercise.size[1] }),
      };
    }
    var changed = changedTooMuch();
    if (changed.length) {
      return {
        verdict: 'wrong',
        text: say(words.exerciseChangesOnly, {
          allowed: allowedSaid,
          changed: listSaid(
            changed.map(function (input) {
              return input.label;
            })
          ),
        }),
      };
    }
    var failing = exercise.right.find(function (condition) {
      return !meets(measure(condition), condition);
    });
    var cutBy = clipPicture(picture).cutBy.filter(function (plane) {
      return exercise.mayCut.indexOf(plane) < 0;
    });
    if (!failing && !cutBy.length) {
      return { verdict: 'right', text: words.exerciseRight + degenerateSaid() };
    }
    // A wrong answer foreseen, where what it explains is what the program
    // shows; else what was seen against what was asked. Where GL or GLU
    // could not use a call's numbers as given, the page says so too.
    var foreseen = exercise.wrong.find(function (wrong) {
      return wrong.when.every(function (condition) {
        return meets(measure(condition), condition);
      });
    });
    var said;
    if (foreseen) {
      said = escapeHtml(foreseen.says); // (the exercise's own words are text)
    } else if (failing) {
      var seen = shownPart(failing, measure(failing));
      var why = noNumberWhy(failing, seen);
      said = say(why ? words.exerciseNoNumber : words.exerciseNotYet, {
        measure: measureName(failing),
        seen: why ? '' : text(seen, failing),
        wanted: wanted(failing),
        why: why || '',
      });
    } else {
      said = say(exercise.mayCut.length ? words.exerciseCutOnly : words.exerciseCutNothing, {
        planes: planesSaid(cutBy),
        allowed: planesSaid(exercise.mayCut),
      });
    }
    return { verdict: 'wrong', text: said + degenerateSaid() };
  }

  // What GL or GLU made of numbers it could not use as given, call by call.
  function degenerateSaid() {
    return live
      .degenerateCalls()
      .map(function (each) {
        return ' ' + say(words.exerciseDegenerate, { call: each.call, line: each.line }) + ' ' + each.why;
      })
      .join('');
  }

  document.getElementById('exercise-check').addEventListener('click', function () {
    var found = check();
    result.dataset.verdict = found.verdict;
    // Emptied, then filled: a screen reader says the same verdict again.
    result.textContent = '';
    Promise.resolve().then(function () {
      result.innerHTML = found.text; // (HTML of the page's own, its values escaped)
    });
  });

  // Hints one at a time, and the answer only when asked for.
  var hints = document.getElementById('exercise-hints');
  var hintButton = document.getElementById('exercise-hint');
  hintButton.addEventListener('click', function () {
    var shown = hints.children.length;
    var item = document.createElement('li');
    item.textContent = exercise.hints[shown];
    hints.appendChild(item);
    hints.hidden = false;
    if (shown + 1 >= exercise.hints.length) {
      // (The button goes; the keyboard goes to what it showed.)
      hintButton.hidden = true;
      item.tabIndex = -1;
      item.focus();
    } else {
      hintButton.textContent = words.exerciseAnotherHint;
    }
  });
  document.getElementById('exercise-show-answer').addEventListener('click', function (event) {
    var answer = document.getElementById('exercise-answer');
    document.getElementById('exercise-answer-text').textContent = exercise.answerText;
    document.getElementById('exercise-answer-link').href = '?' + exercise.answerQuery;
    answer.hidden = false;
    event.currentTarget.hidden = true;
    answer.tabIndex = -1;
    answer.focus();
  });
}
