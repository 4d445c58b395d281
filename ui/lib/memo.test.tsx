import { render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { memo, sameProps } from './memo';

describe('memo', () => {
  it.each([
    [{}, {}, true],
    [{ a: 1, b: 'x' }, { a: 1, b: 'x' }, true],
    [{ a: 1 }, { a: 2 }, false],
    // A prop that comes as undefined reads as one that does not come.
    [{ a: 1 }, { a: 1, b: undefined }, true],
    [{ a: 1, b: undefined }, { a: 1 }, false],
    [{ list: [1] }, { list: [1] }, false],
  ])('sameProps(%o, %o) is %s', (a, b, same) => {
    expect(sameProps(a, b)).toBe(same);
  });

  it('renders again for a changed prop or its own state, not for equal props', () => {
    const renders: string[] = [];
    let bump = () => {};
    const View = memo(function View({ label }: { label: string }) {
      const [count, setCount] = useState(0);
      bump = () => setCount((c) => c + 1);
      renders.push(`${label} ${count}`);
      return <p>{`${label} ${count}`}</p>;
    });
    const root = document.createElement('div');
    act(() => render(<View label="a" />, root));
    act(() => render(<View label="a" />, root));
    act(() => render(<View label="b" />, root));
    act(() => bump());
    act(() => render(<View label="b" />, root));
    expect(renders).toEqual(['a 0', 'b 0', 'b 1']);
    expect(root.textContent).toBe('b 1');
  });
});
