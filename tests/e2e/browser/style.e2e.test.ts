import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import {
  CARD_INSIDE,
  CARD_RADIUS,
  DOT_SIZE,
  SELECTED_DOT_SIZE,
} from '../../../ui/workspace/coveredCues';
import { makeWav } from '../support/audio';
import { CUES_DRAWN } from '../support/workArea';
import { useServedPage } from '../support/pageFixture';
import {
  SCENE_FILE_NAME,
  SELECTED_NOTE_ID,
  seedStoryboardDraft,
} from '../../../scripts/storyboard-scene.mjs';

type ThemeName = 'contrast' | 'future' | 'dark';

const app = useServedPage();

async function withPage<T>(
  run: (page: Page) => Promise<T>,
  viewport = { width: 1600, height: 960 },
): Promise<T> {
  const page = await app.newPage({ viewport });
  try {
    return await run(page);
  } finally {
    await page.close();
  }
}

async function openStartPanel(page: Page): Promise<void> {
  await page.goto(app.url);
  await page.waitForSelector('.empty-state__panel');
}

/** Restores the twelve-card storyboard of the screenshot script in the given theme. */
async function openStoryboard(page: Page, theme: ThemeName): Promise<void> {
  await page.goto(app.url);
  await page.evaluate(seedStoryboardDraft, {
    theme,
    fileName: SCENE_FILE_NAME,
    selectedId: SELECTED_NOTE_ID,
  });
  await page.reload();
  await page.waitForFunction(`${CUES_DRAWN} === 12`);
}

async function uploadSong(page: Page, name = 'song.wav'): Promise<void> {
  await page.setInputFiles('.app-shell input[type=file]', {
    name,
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 2 }),
  });
  await page.waitForSelector('.top-bar');
}

/** Waits for running transitions (buttons fade over 0.16 s) so computed values are final. */
async function settle(page: Page): Promise<void> {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation instanceof CSSTransition)
        .map((animation) => animation.finished.catch(() => undefined)),
    ),
  );
}

/** Computed style values of the first element matching the selector. */
function styleOf(
  page: Page,
  selector: string,
  properties: string[],
  pseudo?: string,
): Promise<Record<string, string>> {
  return page.$eval(
    selector,
    (element, [names, pseudoElement]) => {
      const style = getComputedStyle(element, pseudoElement);
      return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name).trim()]));
    },
    [properties, pseudo ?? null] as const,
  );
}

const TOKENS: Record<ThemeName, Record<string, string>> = {
  contrast: {
    '--surface-strong': '#0d1014f5',
    '--ink-soft': '#ffffffb8',
    '--accent': '#83ecff',
    '--accent-solid': '#72e7ff',
    '--playhead-label-bg': '#ffffff1f',
    '--danger-bg': '#9a1818f2',
    '--button-text': '#021015',
  },
  future: {
    '--surface-strong': '#0a1826d1',
    '--ink-soft': '#e3f8ffbd',
    '--accent': '#8ef4ff',
    '--accent-solid': '#8ef4ff',
    '--playhead-label-bg': '#092434c7',
    '--danger-bg': '#952339eb',
    '--button-text': '#04131c',
  },
  dark: {
    '--surface-strong': '#16191ff5',
    '--ink-soft': '#dee4ecb8',
    '--accent': '#8aa8ff',
    '--accent-solid': '#8aa8ff',
    '--playhead-label-bg': '#ffffff1f',
    '--danger-bg': '#8d2231eb',
    '--button-text': '#070b16',
  },
};

const ALL_TOKENS = [
  '--app-background',
  '--panel-gradient',
  '--surface-strong',
  '--surface-soft',
  '--ink-strong',
  '--ink-soft',
  '--line-soft',
  '--line-grid-x',
  '--line-grid-y',
  '--accent',
  '--accent-deep',
  '--accent-solid',
  '--waveform-fill',
  '--waveform-bar',
  '--waveform-bar-soft',
  '--playhead',
  '--playhead-label-bg',
  '--marker-dot',
  '--marker-line',
  '--preview-outline',
  '--danger-bg',
  '--button-text',
];

/** The colour of the selected switcher tab, as the engine reports it. */
const ACCENT_SOLID_RGB: Record<ThemeName, string> = {
  contrast: 'rgb(114, 231, 255)',
  future: 'rgb(142, 244, 255)',
  dark: 'rgb(138, 168, 255)',
};

const THEME_LABEL: Record<ThemeName, string> = {
  contrast: 'Contrast',
  future: 'Future',
  dark: 'Dark',
};

describe('theme tokens', () => {
  test.each(Object.keys(TOKENS) as ThemeName[])(
    '%s sets its tokens on the shell and the selected tab',
    async (theme) => {
      await withPage(async (page) => {
        await openStartPanel(page);
        await page.click(`.theme-switcher button:text-is("${THEME_LABEL[theme]}")`);
        await page.waitForSelector(`.app-shell.theme--${theme}`);
        await settle(page);
        const tokens = TOKENS[theme];
        await expect(styleOf(page, '.app-shell', Object.keys(tokens))).resolves.toEqual(tokens);
        const tab = await styleOf(page, '.theme-switcher .is-selected', ['background-color']);
        expect(tab['background-color']).toBe(ACCENT_SOLID_RGB[theme]);
      });
    },
  );

  test('a shell without a theme class carries every contrast token', async () => {
    await withPage(async (page) => {
      await openStartPanel(page);
      await page.click('.theme-switcher button:text-is("Contrast")');
      const contrast = await styleOf(page, '.app-shell', ALL_TOKENS);
      await page.$eval('.app-shell', (shell) =>
        shell.classList.remove('theme--contrast', 'theme--future', 'theme--dark'),
      );
      await expect(styleOf(page, '.app-shell', ALL_TOKENS)).resolves.toEqual(contrast);
      expect(contrast['--ink-strong']).toBe('#fff');
    });
  });
});

describe('ambient glows and motion', () => {
  const glow = (page: Page, pseudo: '::before' | '::after') =>
    styleOf(page, '.app-ambient', ['animation-name', 'animation-duration', 'filter'], pseudo);

  test('only the future theme drifts, and reduced motion stills it', async () => {
    await withPage(async (page) => {
      await openStartPanel(page);
      await expect(glow(page, '::before')).resolves.toMatchObject({
        'animation-name': 'none',
        filter: 'blur(70px)',
      });
      await page.click('.theme-switcher button:text-is("Future")');
      await expect(glow(page, '::before')).resolves.toMatchObject({
        'animation-name': 'ambientDrift',
        'animation-duration': '24s',
      });
      await expect(glow(page, '::after')).resolves.toMatchObject({
        'animation-name': 'ambientDriftSecondary',
        'animation-duration': '28s',
      });
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await expect(glow(page, '::before')).resolves.toMatchObject({ 'animation-name': 'none' });
      await expect(glow(page, '::after')).resolves.toMatchObject({ 'animation-name': 'none' });
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await page.click('.theme-switcher button:text-is("Dark")');
      await expect(glow(page, '::after')).resolves.toMatchObject({ 'animation-name': 'none' });
    });
  });

  test('reduced motion drops button transitions but the nuke still shakes', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      const transition = (selector: string) =>
        styleOf(page, selector, ['transition-duration']).then((s) => s['transition-duration']);
      expect(await transition('.top-bar .primary-button')).toMatch(/^0\.16s/);
      await page.emulateMedia({ reducedMotion: 'reduce' });
      for (const selector of [
        '.top-bar .primary-button',
        '.top-bar .danger-button',
        '.transport__play',
        '.top-bar .theme-switcher button',
        '.top-bar .export-cluster button',
      ]) {
        expect(await transition(selector), selector).toBe('0s');
      }
      await page.click('.top-bar .danger-button');
      await page.click('.confirm-modal__actions .danger-button');
      // Read while the shell carries the nuking class (it stays for 680 ms).
      const shaking = await page.waitForFunction(
        () =>
          document.querySelector('.app-shell--nuking') &&
          ['.top-bar', '.workspace'].map((selector) => {
            const style = getComputedStyle(document.querySelector(selector)!);
            return `${style.animationName} ${style.animationDuration}`;
          }),
        null,
        { polling: 'raf' },
      );
      expect(await shaking.jsonValue()).toEqual(['nukeShake 0.36s', 'nukeShake 0.36s']);
    });
  });
});

describe('top bar', () => {
  test('the disabled Nuke button is dimmed without a shadow', async () => {
    await withPage(async (page) => {
      await openStartPanel(page);
      await uploadSong(page);
      expect(await page.locator('.top-bar .danger-button').isDisabled()).toBe(true);
      await expect(
        styleOf(page, '.top-bar .danger-button', ['opacity', 'box-shadow', 'cursor']),
      ).resolves.toEqual({ opacity: '0.45', 'box-shadow': 'none', cursor: 'not-allowed' });
    });
  });

  test('long names and sentences stay on one line; chip and clock keep their size', async () => {
    const longName = `${'a-very-long-working-title-for-the-final-mix-'.repeat(4)}v12.wav`;
    await withPage(
      async (page) => {
        await openStartPanel(page);
        await uploadSong(page, longName);
        await page.$$eval('.status-rail__text', (texts) => {
          for (const text of texts) text.textContent = 'A sentence that goes on. '.repeat(30);
        });
        const boxes = await page.evaluate(() => {
          const measure = (selector: string) => {
            const element = document.querySelector<HTMLElement>(selector)!;
            const style = getComputedStyle(element);
            return {
              height: element.getBoundingClientRect().height,
              lineHeight: parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.5,
              clipped: element.scrollWidth > element.clientWidth,
              textOverflow: style.textOverflow,
              fullWidth: element.scrollWidth <= Math.ceil(element.getBoundingClientRect().width),
            };
          };
          return {
            name: measure('.transport__meta strong'),
            clock: measure('.transport__clock'),
            chip: measure('.status-chip-inline'),
            status: measure('.status-rail__text'),
            autosave: measure('.status-rail__text--muted'),
            rail: document.querySelector('.top-bar__status-rail')!.scrollWidth,
            railWidth: document.querySelector('.top-bar__status-rail')!.clientWidth,
          };
        });
        for (const key of ['name', 'status', 'autosave'] as const) {
          expect(boxes[key].clipped, key).toBe(true);
          expect(boxes[key].textOverflow, key).toBe('ellipsis');
          expect(boxes[key].height, key).toBeLessThan(boxes[key].lineHeight * 1.6);
        }
        expect(boxes.clock.fullWidth).toBe(true);
        expect(boxes.clock.height).toBeLessThan(boxes.clock.lineHeight * 1.6);
        expect(boxes.chip.fullWidth).toBe(true);
        expect(boxes.rail).toBeLessThanOrEqual(boxes.railWidth);
      },
      { width: 1180, height: 720 },
    );
  });
});

describe('dialog and banner', () => {
  test('the error banner stays fixed above the open confirmation dialog', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      // A failed load leaves the board and shows the banner; the nuke dialog then opens over it.
      await page.setInputFiles('.app-shell input[type=file]', {
        name: 'broken.wav',
        mimeType: 'audio/wav',
        buffer: Buffer.from('not audio at all'),
      });
      await page.waitForSelector('.error-banner');
      await page.click('.top-bar .danger-button');
      await page.waitForSelector('.confirm-modal__dialog');
      await expect(styleOf(page, '.confirm-modal', ['position', 'z-index'])).resolves.toEqual({
        position: 'fixed',
        'z-index': '35',
      });
      await expect(styleOf(page, '.error-banner', ['position', 'z-index'])).resolves.toEqual({
        position: 'fixed',
        'z-index': '40',
      });
      // What the user sees at the banner's centre is the banner, not the dialog's backdrop.
      const onTop = await page.$eval('.error-banner', (banner) => {
        const box = banner.getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return banner === hit || banner.contains(hit);
      });
      expect(onTop).toBe(true);
      const banner = await page.locator('.error-banner').boundingBox();
      expect(banner?.y).toBeCloseTo(960 - 16 - (banner?.height ?? 0), 0);
    });
  });
});

describe('work area and note cards', () => {
  // The scene's first card (earliest cue) is "sky", its second "neutral".
  const SKY: Record<ThemeName, string> = {
    contrast: 'rgb(125, 237, 255)',
    future: 'rgb(142, 244, 255)',
    dark: 'rgb(147, 174, 255)',
  };
  const NEUTRAL_BORDER: Record<ThemeName, string> = {
    contrast: 'rgba(255, 255, 255, 0.22)',
    future: 'rgba(151, 229, 255, 0.2)',
    dark: 'rgba(255, 255, 255, 0.18)',
  };

  const cardColours = (page: Page, index: number) =>
    page.$$eval(
      '.marker-callout',
      (cards, at) => {
        const card = cards[at]!;
        const frame = getComputedStyle(card.querySelector('.marker-callout__frame')!);
        const time = getComputedStyle(card.querySelector('.marker-callout__time')!);
        return { border: frame.borderTopColor, time: time.color };
      },
      index,
    );

  test.each(Object.keys(SKY) as ThemeName[])('tone colours of cards in %s', async (theme) => {
    await withPage(async (page) => {
      await openStoryboard(page, theme);
      await expect(cardColours(page, 0)).resolves.toEqual({ border: SKY[theme], time: SKY[theme] });
      expect((await cardColours(page, 1)).border).toBe(NEUTRAL_BORDER[theme]);
      // Cards may lie over one another: the theme's surface lies over an opaque base, so the
      // note of the card below never shows through (the future theme's surface is translucent).
      await expect(styleOf(page, '.marker-callout__frame', ['background-color'])).resolves.toEqual({
        'background-color': 'rgb(0, 0, 0)',
      });
    });
  });

  test('a card recolours when only the theme changes', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'dark');
      await page.click('.top-bar .theme-switcher button:text-is("Contrast")');
      await settle(page);
      await expect(cardColours(page, 0)).resolves.toEqual({
        border: SKY.contrast,
        time: SKY.contrast,
      });
    });
  });

  test('selected, collapsed and editable forms of a card', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      const card = await styleOf(page, '.marker-callout', ['will-change', 'position', 'z-index']);
      expect(card).toEqual({ 'will-change': 'auto', position: 'absolute', 'z-index': '5' });
      // The selected cue is "rose": its glow widens to a 3px ring under the preview outline.
      const selected = await styleOf(page, '.marker-callout.is-selected .marker-callout__frame', [
        'box-shadow',
      ]);
      expect(selected['box-shadow']).toContain('rgba(127, 237, 255, 0.38) 0px 0px 0px 1px');
      expect(selected['box-shadow']).toContain('rgba(255, 157, 197, 0.24) 0px 0px 0px 3px');
      await expect(
        styleOf(page, '.marker-callout.is-collapsed .marker-callout__frame', ['padding']),
      ).resolves.toEqual({ padding: '8.8px 11.52px' });
      await expect(
        styleOf(page, '.marker-callout__preview.is-collapsed', [
          'font-size',
          'white-space',
          'text-overflow',
          'color',
        ]),
      ).resolves.toEqual({
        'font-size': '13.44px',
        'white-space': 'nowrap',
        'text-overflow': 'ellipsis',
        color: 'rgba(255, 255, 255, 0.72)',
      });
      await expect(
        styleOf(page, '.marker-callout__preview:not(.is-collapsed)', ['white-space', 'overflow-y']),
      ).resolves.toEqual({ 'white-space': 'pre-wrap', 'overflow-y': 'auto' });
      // Pressed, the card is about to be moved or resized: its box is marked as changing.
      const box = (await page
        .locator('.marker-callout:not(.is-selected) .marker-callout__frame')
        .first()
        .boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + 8);
      await page.mouse.down();
      await expect(styleOf(page, '.marker-callout:active', ['will-change'])).resolves.toEqual({
        'will-change': 'left, top, width, height',
      });
      await page.mouse.up();
    });
  });

  test('the open tone picker shows all nine swatches, the active one outlined', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      await page.click('.marker-callout.is-selected .marker-callout__tone-button');
      await page.waitForSelector('.marker-callout__tone-popover');
      const swatches = await page.$$eval('.marker-callout__swatch', (all) =>
        all.map((swatch) => {
          const box = swatch.getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          const style = getComputedStyle(swatch);
          return {
            visible: hit === swatch,
            active: swatch.classList.contains('is-active'),
            outline: `${style.outlineStyle} ${style.outlineWidth}`,
            fill: style.backgroundColor,
          };
        }),
      );
      expect(swatches).toHaveLength(9);
      expect(swatches.every((swatch) => swatch.visible)).toBe(true);
      expect(swatches.filter((swatch) => swatch.active)).toEqual([
        { visible: true, active: true, outline: 'solid 2px', fill: 'rgb(255, 157, 197)' },
      ]);
      await expect(
        styleOf(page, '.marker-callout__tone-popover', [
          'grid-template-columns',
          'background-color',
        ]),
      ).resolves.toEqual({
        'grid-template-columns': '16px 16px 16px',
        'background-color': 'rgb(0, 0, 0)',
      });
    });
  });

  test('anchors: plain, selected and blocked rings, and the blocked cursor', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      await expect(
        styleOf(page, '.marker-anchor:not(.is-selected)', ['width', 'cursor']),
      ).resolves.toEqual({ width: '16px', cursor: 'ew-resize' });
      // The dots lie above the cards as one layer.
      await expect(styleOf(page, '.workspace__anchors', ['z-index'])).resolves.toEqual({
        'z-index': '6',
      });
      const selected = await styleOf(page, '.marker-anchor.is-selected', ['width', 'box-shadow']);
      expect(parseFloat(selected.width ?? '')).toBeCloseTo(19.2, 1);
      expect(selected['box-shadow']).toContain('rgba(127, 237, 255, 0.38) 0px 0px 0px 3px');

      // Drag the second cue's dot onto the first: the move is blocked.
      const anchors = page.locator('.marker-anchor');
      const first = (await anchors.nth(0).boundingBox())!;
      const second = (await anchors.nth(1).boundingBox())!;
      await page.mouse.move(second.x + second.width / 2, second.y + second.height / 2);
      await page.mouse.down();
      await page.mouse.move(first.x + first.width / 2 + 4, first.y + first.height / 2, {
        steps: 4,
      });
      await page.waitForSelector('.workspace.is-scrub-blocked .marker-anchor.is-blocked');
      await settle(page);
      const blocked = await styleOf(page, '.marker-anchor.is-blocked', ['box-shadow', 'cursor']);
      expect(blocked.cursor).toBe('not-allowed');
      expect(blocked['box-shadow']).toContain('rgba(255, 120, 120, 0.42) 0px 0px 0px 2px');
      await expect(styleOf(page, '.workspace', ['cursor'])).resolves.toEqual({
        cursor: 'not-allowed',
      });
      await page.mouse.up();
    });
  });

  test('cards and dots have the corners, sizes and insides the board reckons with', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'contrast');
      // Chips are pills of their own, never drawn as a bare frame: the cards are the others.
      const cards = await page.$$eval('.marker-callout:not(.is-chip)', (all) =>
        all.map((card) => {
          const frame = card.querySelector('.marker-callout__frame')!;
          const [outer, inner] = [card, frame].map((e) => e.getBoundingClientRect().toJSON());
          const style = getComputedStyle(frame);
          const corners = ['Top', 'Bottom'].flatMap((v) =>
            ['Left', 'Right'].map((h) => style.getPropertyValue(`border-${v}-${h}-radius`)),
          );
          return { outer, inner, corners: corners.map((c) => c.toLowerCase()) };
        }),
      );
      expect(cards.length).toBeGreaterThan(0);
      for (const { outer, inner, corners } of cards) {
        // The opaque frame fills the card's box, rounded by the radius the board reckons with.
        expect(inner).toEqual(outer);
        expect(corners.map(parseFloat)).toEqual([
          CARD_RADIUS,
          CARD_RADIUS,
          CARD_RADIUS,
          CARD_RADIUS,
        ]);
      }
      // Everything a card draws inside its frame (collapsed, draft and resized cards among
      // them) lies within the inside the board reckons with when it draws a card as a bare frame.
      const insides = await page.$$eval(
        '.marker-callout:not(.is-chip) > .marker-callout__frame',
        (frames) =>
          frames.map((frame) => {
            const box = frame.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(frame);
            // Text a resized card's note scrolls out of its preview is not drawn: it counts
            // up to the preview's edge.
            const preview = frame
              .querySelector('.marker-callout__preview')
              ?.getBoundingClientRect();
            const shown = (r: DOMRect) =>
              preview !== undefined && r.top >= preview.top && r.bottom > preview.bottom
                ? new DOMRect(r.left, r.top, r.width, Math.max(0, preview.bottom - r.top))
                : r;
            const drawn = [
              ...[...frame.querySelectorAll('*')].map((e) => e.getBoundingClientRect()),
              ...[...range.getClientRects()].map(shown),
            ].filter((r) => r.width > 0 && r.height > 0);
            return {
              collapsed: frame.parentElement!.matches('.is-collapsed'),
              draft: frame.querySelector('.marker-callout__badge') !== null,
              left: Math.min(...drawn.map((r) => r.left)) - box.left,
              top: Math.min(...drawn.map((r) => r.top)) - box.top,
              right: box.right - Math.max(...drawn.map((r) => r.right)),
              bottom: box.bottom - Math.max(...drawn.map((r) => r.bottom)),
            };
          }),
      );
      expect(insides.some((card) => card.collapsed)).toBe(true);
      expect(insides.some((card) => card.draft)).toBe(true);
      for (const { left, top, right, bottom } of insides) {
        expect(left).toBeGreaterThanOrEqual(CARD_INSIDE.left);
        expect(top).toBeGreaterThanOrEqual(CARD_INSIDE.top);
        expect(right).toBeGreaterThanOrEqual(CARD_INSIDE.right);
        expect(bottom).toBeGreaterThanOrEqual(CARD_INSIDE.bottom);
      }
      const dots = await page.$$eval('.marker-anchor', (all) =>
        all.map((d) => ({
          size: d.getBoundingClientRect().width,
          selected: d.matches('.is-selected'),
        })),
      );
      expect(dots.filter((d) => d.selected)).toHaveLength(1);
      for (const { size, selected } of dots) {
        expect(size).toBeCloseTo(selected ? SELECTED_DOT_SIZE : DOT_SIZE, 1);
      }
    });
  });

  test.each(['contrast', 'future'] as const)(
    "the cues' connectors and dots are drawn over the area in the %s theme's marker colours",
    async (theme) => {
      await withPage(async (page) => {
        // Restored in one theme, then switched: the canvas is drawn again in the new colours.
        await openStoryboard(page, 'dark');
        await page
          .locator('.top-bar .theme-switcher button', { hasText: THEME_LABEL[theme] })
          .click();
        await page.waitForSelector(`.app-shell.theme--${theme}`);
        const drawn = await page.evaluate(() => {
          const area = document.querySelector('.workspace')!;
          const canvas = document.querySelector<HTMLCanvasElement>('.workspace__connectors')!;
          const colour = (token: string) => {
            const probe = document.createElement('span');
            probe.style.color = `var(${token})`;
            area.append(probe);
            const value = getComputedStyle(probe).color;
            probe.remove();
            return value.match(/[\d.]+/g)!.map(Number);
          };
          const box = canvas.getBoundingClientRect();
          const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
          const pixel = (x: number, y: number) => {
            const at = (Math.floor(y) * pixels.width + Math.floor(x)) * 4;
            return [...pixels.data.slice(at, at + 4)];
          };
          const centres = [...document.querySelectorAll('.marker-anchor')].map((dot) => {
            const r = dot.getBoundingClientRect();
            return { x: r.left + r.width / 2 - box.left, y: r.top + r.height / 2 - box.top };
          });
          // Painted pixels further than a dot's radius (and its antialiased rim) from every dot
          // belong to connectors alone.
          const lineColours = new Set<string>();
          for (let y = 0; y < pixels.height; y += 1) {
            for (let x = 0; x < pixels.width; x += 1) {
              const [r, g, b, a] = pixel(x, y);
              if (a! < 64) continue;
              if (centres.some((c) => Math.hypot(c.x - x - 0.5, c.y - y - 0.5) < 9)) continue;
              // Unpremultiplied by the canvas; rounding leaves a step or two at low alpha.
              lineColours.add([r, g, b].map((v) => Math.round(v! / 4)).join(','));
            }
          }
          return {
            // The area's inner box (a 1 px border, no padding).
            inner: {
              width: area.getBoundingClientRect().width - 2,
              height: area.getBoundingClientRect().height - 2,
            },
            box: { width: box.width, height: box.height },
            backing: { width: canvas.width, height: canvas.height },
            cues: canvas.getAttribute('data-cues'),
            atDots: [...new Set(centres.map((c) => pixel(c.x, c.y).join(',')))],
            lineColours: [...lineColours],
            line: colour('--marker-line'),
            dot: colour('--marker-dot'),
          };
        });
        expect(drawn.box.width).toBeCloseTo(drawn.inner.width, 3);
        expect(drawn.box.height).toBeCloseTo(drawn.inner.height, 3);
        expect(drawn.backing).toEqual({
          width: Math.round(drawn.inner.width),
          height: Math.round(drawn.inner.height),
        });
        expect(drawn.cues).toBe('12');
        // The dots are opaque, in the theme's dot colour.
        expect(drawn.atDots).toEqual([[...drawn.dot.slice(0, 3), 255].join(',')]);
        // The connectors, in the theme's line colour.
        expect(drawn.lineColours.length).toBeGreaterThan(0);
        const line = drawn.line.slice(0, 3).map((v) => Math.round(v / 4));
        for (const found of drawn.lineColours) {
          found
            .split(',')
            .forEach((v, i) => expect(Math.abs(Number(v) - line[i]!)).toBeLessThanOrEqual(1));
        }
      });
    },
  );

  test.each([
    [1600, 960],
    [1180, 720],
  ])('at %i × %i the whole work area fits the window below the top bar', async (width, height) => {
    await withPage(
      async (page) => {
        await openStoryboard(page, 'contrast');
        const fit = await page.evaluate(() => ({
          scroll: document.documentElement.scrollHeight,
          bar: document.querySelector('.top-bar')!.getBoundingClientRect().bottom,
          area: document.querySelector('.workspace')!.getBoundingClientRect().toJSON() as DOMRect,
          footer: document.querySelector('.workspace__footer')!.getBoundingClientRect().bottom,
          overview: document
            .querySelector('.workspace-overview')!
            .getBoundingClientRect()
            .toJSON() as DOMRect,
        }));
        expect(fit.scroll).toBe(height);
        expect(fit.area.top).toBeGreaterThan(fit.bar);
        // The overview strip lies below the area, at the window's bottom padding.
        expect(fit.overview.bottom).toBeCloseTo(height - 16, 0);
        expect(fit.area.bottom).toBeLessThan(fit.overview.top);
        expect(fit.footer).toBeLessThan(fit.area.bottom);
      },
      { width, height },
    );
  });

  test('the work area grid is a 40 px tile under the drawing', async () => {
    await withPage(async (page) => {
      await openStoryboard(page, 'future');
      await expect(
        styleOf(page, '.workspace', ['background-size', 'pointer-events'], '::before'),
      ).resolves.toEqual({ 'background-size': '40px 40px, 40px 40px', 'pointer-events': 'none' });
      await expect(styleOf(page, '.workspace', ['background-image'], '::before')).resolves.toEqual({
        'background-image':
          'linear-gradient(to right, rgba(123, 214, 255, 0.08) 1px, rgba(0, 0, 0, 0) 1px), linear-gradient(rgba(123, 214, 255, 0.05) 1px, rgba(0, 0, 0, 0) 1px)',
      });
    });
  });
});

describe('card contents', () => {
  /** Page script: the parts of cards that reach outside their card's box. */
  const SPILLS = () => {
    const spills: string[] = [];
    for (const card of document.querySelectorAll('.marker-callout')) {
      const box = card.getBoundingClientRect();
      for (const part of card.querySelectorAll('.marker-callout__frame *')) {
        if (part.closest('.marker-callout__tone-popover')) continue;
        const r = part.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;
        const out =
          r.left < box.left - 0.5 ||
          r.top < box.top - 0.5 ||
          r.right > box.right + 0.5 ||
          r.bottom > box.bottom + 0.5;
        if (out) spills.push(`${card.textContent?.slice(0, 20)}: ${part.className}`);
      }
    }
    return spills;
  };

  // The card's frame does not clip its contents (a clip per card made every playback frame of a
  // crowded board cost more), so nothing in a card may reach outside it, down to the least size.
  test.each(['quick', 'normal'])(
    'stay inside every card of the storyboard (%s mode)',
    async (mode) => {
      await withPage(async (page) => {
        await page.goto(app.url);
        await page.evaluate(seedStoryboardDraft, {
          theme: 'dark',
          clickMode: mode,
          fileName: SCENE_FILE_NAME,
          selectedId: SELECTED_NOTE_ID,
        });
        await page.reload();
        await page.locator('.marker-callout').first().waitFor();
        expect(await page.evaluate(SPILLS)).toEqual([]);
        await page.evaluate(() => {
          for (const card of document.querySelectorAll<HTMLElement>('.marker-callout')) {
            card.style.width = '176px';
            if (!card.classList.contains('is-collapsed') && card.style.height)
              card.style.height = '104px';
          }
        });
        expect(await page.evaluate(SPILLS)).toEqual([]);
      });
    },
  );
});
