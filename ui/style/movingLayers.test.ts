import { expect, it } from 'vitest';
import { layerTransform, markMovingLayers } from './movingLayers';

it.each([
  // The held animation reads the custom property (moving-layers.css).
  ['Blink', { userAgentData: {} }, { '--layer-transform': 'translateX(12px)' }],
  // WebKit keeps memory for every change of an inline custom property a transform reads.
  ['WebKit', {}, { transform: 'translateX(12px)' }],
])('a moving layer is placed in %s by the inline style it reads', (_engine, nav, style) => {
  const root = document.createElement('html');
  markMovingLayers(root, nav as Navigator);
  expect(layerTransform('translateX(12px)', root)).toEqual(style);
});
