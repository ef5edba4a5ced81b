// What makes the course installable, as an app on a phone's home screen:
// a web app manifest for each language, with the course's name in it and
// the language's opening of the notes as its start page, and the icons,
// drawn from the two programs' own first pictures (docs/pictures/): the
// teapot, with the house before it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import pngjs from 'pngjs';

const { PNG } = pngjs;
export const iconSizes = [192, 512];

// A picture's drawing, without the window's white and its one-pixel
// border: where its pixels are not white.
function drawingOf(file) {
  const picture = PNG.sync.read(readFileSync(file));
  const { width, height, data } = picture;
  const ink = (x, y) => {
    const at = (y * width + x) * 4;
    return data[at] < 250 || data[at + 1] < 250 || data[at + 2] < 250;
  };
  let box = { left: width, top: height, right: -1, bottom: -1 };
  for (let y = 1; y < height - 1; y += 1) {
    for (let x = 1; x < width - 1; x += 1) {
      if (ink(x, y)) {
        box = {
          left: Math.min(box.left, x),
          top: Math.min(box.top, y),
          right: Math.max(box.right, x),
          bottom: Math.max(box.bottom, y),
        };
      }
    }
  }
  return { picture, ...box, width: box.right - box.left + 1, height: box.bottom - box.top + 1 };
}

// The drawing put into the icon, scaled to the given width and placed at
// x, y: each of the icon's pixels the mean of the picture's pixels under
// it, so that a thin line drawn smaller is a fainter line, not a broken one.
function place(icon, size, drawing, { x, y, width, darken = 1, opaque = false }) {
  const scale = drawing.width / width;
  const height = Math.round(drawing.height / scale);
  const { data, width: pictureWidth } = drawing.picture;
  for (let row = 0; row < height; row += 1) {
    for (let column = 0; column < width; column += 1) {
      const sum = [0, 0, 0];
      let count = 0;
      const fromX = drawing.left + column * scale;
      const fromY = drawing.top + row * scale;
      for (let sy = Math.floor(fromY); sy < Math.max(Math.floor(fromY) + 1, Math.ceil(fromY + scale)); sy += 1) {
        for (let sx = Math.floor(fromX); sx < Math.max(Math.floor(fromX) + 1, Math.ceil(fromX + scale)); sx += 1) {
          const at = (sy * pictureWidth + sx) * 4;
          sum[0] += data[at];
          sum[1] += data[at + 1];
          sum[2] += data[at + 2];
          count += 1;
        }
      }
      const to = ((y + row) * size + x + column) * 4;
      // (An opaque drawing hides what is under it, where it has ink.)
      const covers = opaque && sum.some((value) => value / count < 250);
      for (let channel = 0; channel < 3; channel += 1) {
        const mixed = Math.round(Math.pow(sum[channel] / count / 255, darken) * 255);
        icon.data[to + channel] = covers ? mixed : Math.min(icon.data[to + channel], mixed);
      }
      icon.data[to + 3] = 255;
    }
  }
}

export function iconPng(project, size) {
  const teapot = drawingOf(join(project, 'docs', 'pictures', 'spinwire.png'));
  const house = drawingOf(join(project, 'docs', 'pictures', 'gableshift.png'));
  const icon = new PNG({ width: size, height: size });
  icon.data.fill(255);
  // The wireframe's lines come out thinner as the icon is smaller: the
  // smaller the icon, the darker they are drawn.
  const teapotWidth = Math.round(size * 0.84);
  place(icon, size, teapot, {
    x: Math.round(size * 0.04),
    y: Math.round(size * 0.1),
    width: teapotWidth,
    darken: teapot.width / teapotWidth + 1,
  });
  const houseWidth = Math.round(size * 0.46);
  const houseHeight = Math.round((house.height * houseWidth) / house.width);
  place(icon, size, house, {
    x: size - houseWidth - Math.round(size * 0.06),
    y: size - houseHeight - Math.round(size * 0.06),
    width: houseWidth,
    opaque: true,
  });
  return PNG.sync.write(icon);
}

// The manifest of one language, as LANGUAGE/manifest.webmanifest: its
// start page that language's opening, its scope the whole site (the other
// language, the programs), and its icons in the site's assets/.
export function manifestOf(language, words) {
  return `${JSON.stringify(
    {
      name: words.siteTitle,
      short_name: words.shortName,
      description: `${words.siteTitle}, ${words.siteSubtitle}`,
      lang: language,
      dir: 'ltr',
      id: 'index.html',
      start_url: 'index.html',
      scope: '../',
      display: 'standalone',
      background_color: '#ffffff',
      theme_color: '#ffffff',
      icons: iconSizes.map((size) => ({
        src: `../assets/icon-${size}.png`,
        sizes: `${size}x${size}`,
        type: 'image/png',
        purpose: 'any',
      })),
    },
    null,
    2
  )}\n`;
}
