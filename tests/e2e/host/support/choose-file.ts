/** A page script: hands a WAV to the page's own file input, as the file chooser would. */
export const CHOOSE_SONG = (name: string, wav: Buffer): string => `
  const bytes = Uint8Array.from(atob(${JSON.stringify(wav.toString('base64'))}), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], ${JSON.stringify(name)}, { type: 'audio/wav' }));
  const input = document.querySelector('.app-shell input[type=file]');
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;
