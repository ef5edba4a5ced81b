// An exercise beside the program: the page's address names it
// (?exercise=NAME), and the reader answers it by changing the numbers in
// the live source. "Check" asks the running program, not the numbers
// typed: where a vertex lands, the matrix gluLookAt made, the view volume
// its projection gives, what the clipper cuts of the picture, or the
// argument a call was given. A wrong answer that the exercise foresees is
// explained; any other is told what was seen against what was asked.
//
// The exercises are exercises/exercises.json; make-site.mjs gives this
// page the ones of its program, in its language. The page loads this only
// where the address names an exercise, and starts it with the live
// source's `live`.
import { formatNumber } from './numbers.js';
import { say } from './phrases.js';
import { cameraOf, clipPicture, volumeOf } from './pipeline.js';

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

  function camera() {
    var made = live.matrixAfter('gluLookAt');
    return made && cameraOf(made.matrix);
  }

  // What the program shows, measured once for each check (the generic
  // explanation and the foreseen wrong answers ask again).
  var seenNow = null;
  function measure(condition) {
    if (!seenNow.has(condition)) {
      seenNow.set(condition, measureNow(condition));
    }
    return seenNow.get(condition);
  }

  function measureNow(condition) {
    if ('vertex' in condition) {
      var through = live.vertex(condition.vertex);
      return through ? through[condition.at] : undefined;
    }
    if ('camera' in condition) {
      var seen = camera();
      return seen && seen[condition.camera];
    }
    if ('argument' in condition) {
      return live.heard(condition.argument);
    }
    if (!picture.length) {
      return undefined;
    }
    if ('volume' in condition) {
      return volumeOf(picture[picture.length - 1].projection)[condition.volume];
    }
    var clipped = clipPicture(picture);
    return condition.scene === 'cut' ? clipped.cutBy : clipped.bounds[condition.scene];
  }

  // Whether a value meets a condition: "is" (within "within"), "has",
  // "atLeast", "atMost", each element by element where the value is a
  // list (null: any), and "not" turns it round.
  function meets(value, condition) {
    if (value === undefined || value === null) {
      return false;
    }
    var each = function (wanted, test) {
      if (!Array.isArray(wanted)) {
        return test(value, wanted);
      }
      return wanted.every(function (one, i) {
        return one === null || test(value[i], one);
      });
    };
    var ok = true;
    if ('is' in condition) {
      if (Array.isArray(condition.is) && condition.is.every(isNaN)) {
        // A list of names, in any order: the planes that cut.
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

  function text(value) {
    if (typeof value === 'boolean') {
      return value ? words.exerciseYes : words.exerciseNo;
    }
    if (Array.isArray(value)) {
      if (!value.length) {
        return words.exerciseNone;
      }
      if (value.every(isNaN)) {
        return live.planesSaid(value);
      }
      return '(' + value.map(number).join(words.liveListSeparator) + ')';
    }
    return typeof value === 'number' ? number(value) : String(value);
  }

  function wanted(condition) {
    var parts = [];
    if (condition.not) {
      return say(words.exerciseNot, { value: wanted(Object.assign({}, condition, { not: false })) });
    }
    if ('is' in condition) {
      parts.push(
        condition.within
          ? say(words.exerciseWithin, { value: text(condition.is), within: number(condition.within) })
          : text(condition.is)
      );
    }
    if ('has' in condition) {
      parts.push(say(words.exerciseHas, { value: text([condition.has]) }));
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
    // where the decimal mark is a comma.
    var vertex = condition.vertex
      ? condition.vertex.split(',').map(Number).map(number).join(words.liveListSeparator)
      : '';
    var detail = condition.at || condition.camera || condition.volume || condition.scene;
    return say(typeof phrase === 'string' ? phrase : phrase[detail], {
      vertex: vertex,
      name: condition.argument || '',
    });
  }

  function shownPart(condition, value) {
    // A vertex's window coordinates with their depth: only x and y are asked.
    var asked = condition.is || condition.atLeast || condition.atMost;
    if (Array.isArray(value) && Array.isArray(asked) && asked.length < value.length) {
      return value.slice(0, asked.length);
    }
    return value;
  }

  function check() {
    seenNow = new Map();
    var drawnIn = picture.length && picture[picture.length - 1].viewport;
    if (drawnIn && (drawnIn[2] !== exercise.size[0] || drawnIn[3] !== exercise.size[1])) {
      return {
        verdict: 'resize',
        text: say(words.exerciseSize, { width: exercise.size[0], height: exercise.size[1] }),
      };
    }
    if (!live.settled()) {
      return { verdict: 'not-ready', text: words.exerciseNotReady };
    }
    var missing = exercise.right.some(function (condition) {
      return measure(condition) === undefined;
    });
    if (missing) {
      return { verdict: 'not-ready', text: words.exerciseNotReady };
    }
    var failing = exercise.right.find(function (condition) {
      return !meets(measure(condition), condition);
    });
    if (!failing) {
      return { verdict: 'right', text: words.exerciseRight };
    }
    var foreseen = exercise.wrong.find(function (wrong) {
      return wrong.when.every(function (condition) {
        return meets(measure(condition), condition);
      });
    });
    if (foreseen) {
      return { verdict: 'wrong', text: foreseen.says };
    }
    var seen = measure(failing);
    return {
      verdict: 'wrong',
      text: say(words.exerciseNotYet, {
        measure: measureName(failing),
        seen: text(shownPart(failing, seen)),
        wanted: wanted(failing),
      }),
    };
  }

  document.getElementById('exercise-check').addEventListener('click', function () {
    var found = check();
    result.dataset.verdict = found.verdict;
    // (The exercise's own words are text; the page's are HTML of its own.)
    var foreseen = exercise.wrong.some(function (wrong) {
      return wrong.says === found.text;
    });
    // Emptied, then filled: a screen reader says the same verdict again.
    result.textContent = '';
    Promise.resolve().then(function () {
      if (found.verdict === 'wrong' && foreseen) {
        result.textContent = found.text;
      } else {
        result.innerHTML = found.text;
      }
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
