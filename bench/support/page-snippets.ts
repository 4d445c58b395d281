/**
 * Pieces of page scripts the benches send into a page (Chromium or WebKit through the test
 * channel). A page script is plain text run in the page, so it cannot import; these fragments
 * are pasted into the scripts that need them.
 */

/**
 * Defines `wavHeader(dataBytes, sampleRate, channels)`: the 44-byte header (an ArrayBuffer) of a
 * 16-bit PCM WAV whose samples take `dataBytes`.
 */
export const WAV_HEADER_FUNCTION = `
  const wavHeader = (dataBytes, sampleRate, channels) => {
    const header = new DataView(new ArrayBuffer(44));
    const ascii = (offset, text) => {
      for (let i = 0; i < text.length; i += 1) header.setUint8(offset + i, text.charCodeAt(i));
    };
    ascii(0, 'RIFF');
    header.setUint32(4, 36 + dataBytes, true);
    ascii(8, 'WAVE');
    ascii(12, 'fmt ');
    header.setUint32(16, 16, true);
    header.setUint16(20, 1, true);
    header.setUint16(22, channels, true);
    header.setUint32(24, sampleRate, true);
    header.setUint32(28, sampleRate * channels * 2, true);
    header.setUint16(32, channels * 2, true);
    header.setUint16(34, 16, true);
    ascii(36, 'data');
    header.setUint32(40, dataBytes, true);
    return header.buffer;
  };`;
