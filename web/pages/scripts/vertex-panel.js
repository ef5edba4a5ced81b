// One vertex through the pipeline: a drawing call's button in the live
// source (a glVertex2f given by numbers, or the teapot, by a point of the
// reader's) opens this panel under the call, with the vertex after each
// modelview call that made its matrix, in eye and clip coordinates, the
// clip planes it fails, and, where it can be divided, in normalized device
// and window coordinates: as the program last drew it. A click on the
// picture follows the vertex nearest it. The address names the vertex
// followed (vertex=x,y), so that a link opens it.
import { formatNumber, isTinyBeside, parseNumber } from './numbers.js';
import { say } from './phrases.js';
import { stagesOf, windowOf } from './pipeline.js';
import { openUnder } from './under-the-call.js';

export function vertexPanel(panel, sites, words, reports, { onFollow }) {
  const code = panel.querySelector('pre code');
  const element = document.getElementById('live-vertex');
  const caption = document.getElementById('live-vertex-caption');
  const rowsElement = document.querySelector('#live-vertex-table tbody');
  const clipElement = document.getElementById('live-vertex-clip');
  const pointFields = ['x', 'y', 'z'].map((axis) => document.getElementById('live-point-' + axis));
  const vertexButtons = () => [...panel.querySelectorAll('button.vertex')];
  let followed = null; // the drawing call whose vertex is followed: its button
  let teapotPoint = [0, 30, 0]; // the notes' point above its middle
  let shownVertex = '';

  const drawOf = (button) => sites.draws.find((each) => each.line === Number(button.dataset.line));
  const objectOf = (button) => drawOf(button).object || teapotPoint;
  const sourceText = (value) => formatNumber(value, { single: false });

  function sameVertices(x, y) {
    return vertexButtons().filter((button) => {
      const draw = drawOf(button);
      return draw.object && draw.object[0] === x && draw.object[1] === y;
    });
  }

  // A vertex as the address names it: its coordinates, with "@2" for the
  // second vertex of the source with the same ones (gableshift draws
  // (-15, 5) twice, in the body and in the roof); the teapot's point, by
  // its three coordinates.
  function vertexName(button) {
    const object = objectOf(button);
    if (button.dataset.call !== 'glVertex2f') {
      return object.map(sourceText).join(',');
    }
    const same = sameVertices(object[0], object[1]);
    const name = object.slice(0, 2).map(sourceText).join(',');
    return same.length > 1 ? name + '@' + (same.indexOf(button) + 1) : name;
  }

  // The vertex an address names (vertexName's inverse): its drawing call's
  // button and its object coordinates; null if the source draws no such
  // vertex.
  function findVertex(text) {
    const parts = text.split('@');
    const object = parts[0].split(',').map(parseNumber);
    if (object.includes(null)) {
      return null;
    }
    let button = null;
    if (object.length === 2) {
      button = sameVertices(object[0], object[1])[(parts.length > 1 ? Number(parts[1]) : 1) - 1] || null;
    } else if (object.length === 3 && parts.length === 1) {
      button = panel.querySelector('button.vertex[data-call="glutWireTeapot"]');
    }
    return button && { button, object: object.length === 2 ? drawOf(button).object : object };
  }

  // Clip planes by name ('near'), as the page says them: z ≥ −w (the near
  // plane), ...
  const planesSaid = (planes) => planes.map((plane) => words.livePlanes[plane] || plane).join(words.liveListSeparator);

  // A row of numbers in the reader's words, each as the float GL holds; a
  // number tiny beside the row's largest is marked so.
  function row(values) {
    const largest = Math.max(...values.map(Math.abs));
    return values.map((value) => ({
      text: formatNumber(value, { decimal: words.liveDecimal }),
      tiny: isTinyBeside(value, largest),
    }));
  }

  function show() {
    if (!followed) {
      return;
    }
    const line = Number(followed.dataset.line);
    const object = objectOf(followed);
    const made = reports.drawnAt(line);
    const objectText = row(object)
      .map((each) => each.text)
      .join(words.liveListSeparator);
    const captionWords = followed.dataset.call === 'glVertex2f' ? words.liveVertexCaption : words.livePointCaption;
    let captionText = made ? say(captionWords, { object: objectText, line }) : say(words.liveVertexNotYet, { line });
    if (made && reports.notRunLast(line)) {
      captionText += ' ' + say(words.liveNotRunLast, { function: reports.functionOf(line) });
    }
    const rows = [];
    let clipText = '';
    if (made) {
      const through = stagesOf(made, object);
      rows.push([words.liveStageObject, ...row(through.object)]);
      through.steps.forEach((step) => {
        const after = reports.isAdded(step.line) ? words.liveStageAfterAdded : words.liveStageAfter;
        rows.push([say(after, { call: step.call, line: step.line }), ...row(step.vertex)]);
      });
      rows.push([words.liveStageEye, ...row(through.eye)]);
      rows.push([words.liveStageClip, ...row(through.clip)]);
      clipText = through.failed.length
        ? say(words.liveOutside, { planes: planesSaid(through.failed) })
        : words.liveInside;
      if (through.ndc) {
        rows.push([words.liveStageNdc, ...row(through.ndc), { text: '' }]);
        rows.push([words.liveStageWindow, ...row(through.window), { text: '' }]);
      } else {
        clipText += ' ' + words.liveNoDivide;
      }
    }
    const text = captionText + JSON.stringify(rows) + clipText;
    if (text === shownVertex) {
      return;
    }
    shownVertex = text;
    caption.innerHTML = captionText; // (say gives HTML, its values escaped)
    clipElement.innerHTML = clipText;
    rowsElement.textContent = '';
    for (const [stage, ...cells] of rows) {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = stage;
      tr.appendChild(th);
      for (const cell of cells) {
        const td = document.createElement('td');
        td.textContent = cell.text;
        if (cell.tiny) {
          td.className = 'tiny';
          td.title = words.liveTinyInRow;
        }
        tr.appendChild(td);
      }
      rowsElement.appendChild(tr);
    }
  }

  function follow(button) {
    if (followed === button) {
      return;
    }
    followed = openUnder(code, followed, button, element);
    document.getElementById('live-point').hidden = followed.dataset.call === 'glVertex2f';
    shownVertex = '';
    show();
    onFollow();
  }

  // The vertex nearest a click on the picture (x from the left, y from the
  // top, in the program's pixels), within 16 pixels, is followed.
  function pickNear(x, yFromTop, height) {
    let best = null;
    let bestDistance = 16;
    for (const button of vertexButtons()) {
      const made = reports.drawnAt(Number(button.dataset.line));
      const at = made && windowOf(made, objectOf(button));
      if (at) {
        const distance = Math.hypot(at[0] - x, at[1] - (height - yFromTop));
        if (distance <= bestDistance) {
          best = button;
          bestDistance = distance;
        }
      }
    }
    if (best) {
      follow(best);
    }
    return best !== null;
  }

  vertexButtons().forEach((button) => {
    button.addEventListener('click', () => follow(button));
    button.addEventListener('focus', () => follow(button));
  });
  pointFields.forEach((field, axis) => {
    field.addEventListener('input', () => {
      const value = parseNumber(field.value);
      field.toggleAttribute('aria-invalid', value === null);
      if (value !== null) {
        teapotPoint[axis] = value;
        shownVertex = '';
        show();
        onFollow();
      }
    });
  });

  // The vertex through the pipeline as it was last drawn, or null where the
  // source draws none such, or not yet.
  function through(button, object) {
    const made = button && reports.drawnAt(Number(button.dataset.line));
    return made ? { ...stagesOf(made, object), erased: reports.erasedAt(Number(button.dataset.line)) } : null;
  }

  return {
    show,
    pick: pickNear,
    planesSaid,
    // The vertex the address names, followed; false where there is none such.
    followNamed(text) {
      const found = findVertex(text);
      if (!found) {
        return false;
      }
      if (found.button.dataset.call === 'glutWireTeapot') {
        teapotPoint = found.object;
        pointFields.forEach((field, axis) => {
          field.value = sourceText(found.object[axis]);
        });
      }
      follow(found.button);
      return true;
    },
    // For the address: the vertex followed, as name=value, if one is.
    inAddress: () => (followed ? ['vertex=' + vertexName(followed)] : []),
    vertex(name) {
      const found = findVertex(name);
      return found ? through(found.button, found.object) : null;
    },
    followed: () => (followed ? through(followed, objectOf(followed)) : null),
  };
}
