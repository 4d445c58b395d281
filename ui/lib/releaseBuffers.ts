// Gives the memory of buffers nobody reads any more back now rather than at the engine's next
// garbage collection, which an idle page may not have for minutes: each buffer is moved into a
// message on a port that is closed at once, so the message and what it holds are dropped.

/** Detaches `buffers` and lets their memory go; a buffer that cannot be moved is left as it is. */
export function releaseBuffers(buffers: readonly ArrayBufferLike[]): void {
  if (typeof MessageChannel === 'undefined') return;
  const { port1, port2 } = new MessageChannel();
  try {
    port1.postMessage(
      null,
      buffers.filter((b): b is ArrayBuffer => b instanceof ArrayBuffer),
    );
  } catch {
    // A buffer the engine will not let go of (already detached, or not transferable).
  } finally {
    port1.close();
    port2.close();
  }
}
