/**
 * A page script (an async function body) that stores a board in the app's own IndexedDB
 * ("shotmark-db" / "sessions" / "autosave-v1"), the way auto-save leaves it, so the next start
 * of the app restores it: a 10-minute song (8 kHz mono 16-bit WAV, a quiet 220 Hz tone) and
 * `cueCount` notes spread evenly over it, some collapsed and some moved, as in the Chromium
 * frame bench.
 */
export function seedBoardScript(cueCount: number): string {
  return `
  const seconds = 600;
  const sampleRate = 8000;
  const dataBytes = seconds * sampleRate * 2;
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
  header.setUint16(22, 1, true);
  header.setUint32(24, sampleRate, true);
  header.setUint32(28, sampleRate * 2, true);
  header.setUint16(32, 2, true);
  header.setUint16(34, 16, true);
  ascii(36, 'data');
  header.setUint32(40, dataBytes, true);
  const second = new Int16Array(sampleRate);
  for (let i = 0; i < sampleRate; i += 1) {
    second[i] = Math.round(0.2 * Math.sin((2 * Math.PI * 220 * i) / sampleRate) * 32767);
  }
  const audioBlob = new Blob([header.buffer, ...Array.from({ length: seconds }, () => second)], {
    type: 'audio/wav',
  });
  const notes = [
    'Wide shot',
    'Slow dolly in on the singer, neon rain behind',
    'Cut to crowd',
    'Drone rise over the city at dusk, hold on the skyline until the drop hits',
  ];
  const tones = ['neutral', 'sky', 'mint', 'sun', 'rose', 'violet', 'coral', 'lime', 'ocean'];
  const count = ${cueCount};
  const markers = Array.from({ length: count }, (_, i) => ({
    id: 'cue-' + String(i).padStart(5, '0'),
    time: (seconds * (i + 0.5)) / count,
    note: notes[i % notes.length] + ' ' + i,
    tone: tones[i % tones.length],
    isDraft: false,
    createdAt: Date.now(),
    ...(i % 10 === 3 ? { isCollapsed: true } : {}),
    ...(i % 25 === 7 ? { bubblePosition: { xRatio: (i % 9) / 10, yRatio: 0.7 } } : {}),
  }));
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 999,
    markers,
    project: {
      duration: seconds,
      fileName: 'frames-' + count + '-cues.wav',
      fileSize: audioBlob.size,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40)) * 0.9),
    },
    savedAt: Date.now() - 60000,
    selectedMarkerId: count > 100 ? 'cue-00100' : null,
    theme: 'contrast',
  };
  localStorage.setItem('shotmark-theme', 'contrast');
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('shotmark-db', 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains('sessions')) {
        request.result.createObjectStore('sessions');
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const tx = db.transaction('sessions', 'readwrite');
    tx.objectStore('sessions').put(snapshot, 'autosave-v1');
    tx.oncomplete = () => resolve(undefined);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
  db.close();
  return count;`;
}
