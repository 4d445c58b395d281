/** True for key events of the Space key: its physical code, or the single space it types. */
export function isSpaceEvent(event: Pick<KeyboardEvent, 'code' | 'key'>): boolean {
  return event.code === 'Space' || event.key === ' ';
}

/** Typing targets: inside a textarea, any input, or editable content. */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (typeof Element === 'undefined' || !(target instanceof Element)) return false;
  if (target.closest('textarea, input, [contenteditable="true"]')) return true;
  return target instanceof HTMLElement && target.isContentEditable;
}

export interface SpaceKeyHooks {
  /** A song is loaded; otherwise the key is left alone. */
  isActive(): boolean;
  /** A press and release with no waveform press in between. */
  onTap(): void;
}

/**
 * Space taps play and pause; holding Space turns waveform presses into jumps. A tap counts on
 * release, so automatic repeats while the key is held toggle nothing.
 */
export class SpaceKeyTracker {
  held = false;
  tapUsed = false;

  constructor(private readonly hooks: SpaceKeyHooks) {}

  private claims(event: KeyboardEvent): boolean {
    return isSpaceEvent(event) && !isTextEntryTarget(event.target) && this.hooks.isActive();
  }

  readonly keyDown = (event: KeyboardEvent): void => {
    if (!this.claims(event)) return;
    event.preventDefault();
    if (event.repeat || this.held) return;
    this.held = true;
    this.tapUsed = false;
  };

  readonly keyUp = (event: KeyboardEvent): void => {
    if (!this.claims(event)) {
      // A release that lands in a text field (a card's preview opened its editor on the press)
      // still ends the hold, so the next waveform press plants instead of jumping.
      if (isSpaceEvent(event)) this.blur();
      return;
    }
    event.preventDefault();
    const used = this.tapUsed;
    const wasHeld = this.held;
    this.held = false;
    this.tapUsed = false;
    // Only a release that ends a press this tracker saw is a tap.
    if (!used && wasHeld) this.hooks.onTap();
  };

  readonly blur = (): void => {
    this.held = false;
    this.tapUsed = false;
  };

  /** A waveform press while Space is held: releasing will not toggle. */
  markJump(): void {
    this.tapUsed = true;
  }
}
