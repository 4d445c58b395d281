import type { Component, ComponentChild, FunctionComponent, RenderableProps } from 'preact';

/** Whether two props objects hold the same keys with the same values (compared with ===). */
export function sameProps(a: object, b: object): boolean {
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  for (const key in left) if (!(key in right)) return false;
  for (const key in right) if (left[key] !== right[key]) return false;
  return true;
}

/**
 * A function component that renders again only when one of its props changed. The view runs as
 * the component itself (its hooks are the component's), so memoising adds no level to the tree:
 * a board of a thousand cards builds a thousand components, not two thousand.
 */
export function memo<P extends object>(view: FunctionComponent<P>): FunctionComponent<P> {
  function shouldComponentUpdate(this: Component<P>, next: Readonly<P>): boolean {
    return !sameProps(this.props, next);
  }
  function Memoized(
    this: Component<P>,
    props: RenderableProps<P>,
    context?: unknown,
  ): ComponentChild {
    // Set once, before the view's first hook: the hooks then wrap it with their own check, so a
    // change of the component's own state still renders it again.
    this.shouldComponentUpdate ??= shouldComponentUpdate;
    return view.call(this, props, context);
  }
  Memoized.displayName = `Memo(${view.displayName ?? view.name})`;
  return Memoized as FunctionComponent<P>;
}
