import { expect, test } from 'vitest';
import { useServedPage } from '../support/pageFixture';

const app = useServedPage();

test('the built page mounts the start panel into #root', async () => {
  const page = await app.openPage();
  await expect(page.locator('#root .app-shell .empty-state h1').textContent()).resolves.toBe(
    'Storyboard a music video straight on the waveform.',
  );
  await expect(page.title()).resolves.toBe('Shotmark');
  await page.close();
});
