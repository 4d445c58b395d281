import { downloadSafeName } from './downloadName';

/** A WebKit script-message channel that a native host may add to the page. */
interface ScriptMessageHandler {
  postMessage(message: unknown): void;
}

interface WindowWithNativeHandlers {
  webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
}

/** What the native export channel receives: the whole file in Base64 and how to name it. */
export interface ExportBridgeMessage {
  base64: string;
  filename: string;
  mimeType: string;
}

export const BRIDGE_PACKAGING_FAILED = 'Shotmark could not package the export for iPhone sharing.';

/** How long a download's object URL stays alive after its link was clicked. */
export const OBJECT_URL_LIFETIME_MS = 1000;

function exportBridge(): ScriptMessageHandler | null {
  const handler = (window as Window & WindowWithNativeHandlers).webkit?.messageHandlers
    ?.exportBridge;
  return handler && typeof handler.postMessage === 'function' ? handler : null;
}

/** The blob's bytes in standard padded Base64, read through a data URL. */
function readBase64(data: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = reader.result;
      const comma = typeof url === 'string' ? url.indexOf(',') : -1;
      if (typeof url !== 'string' || comma < 0) reject(new Error(BRIDGE_PACKAGING_FAILED));
      else resolve(url.slice(comma + 1));
    };
    reader.onerror = () => reject(new Error(BRIDGE_PACKAGING_FAILED));
    reader.onabort = () => reject(new Error(BRIDGE_PACKAGING_FAILED));
    try {
      reader.readAsDataURL(data);
    } catch {
      reject(new Error(BRIDGE_PACKAGING_FAILED));
    }
  });
}

function startDownload(data: Blob, filename: string, lifetimeMs: number): void {
  const url = URL.createObjectURL(data);
  const link = document.createElement('a');
  link.href = url;
  link.download = downloadSafeName(filename);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), lifetimeMs);
}

/**
 * Hands one export file to the user: through the host's native `exportBridge` channel when the
 * web view offers one (no download then), otherwise as a download of a temporary object URL.
 * `bridgeMimeType` is used only by the bridge; the download takes the blob's own type.
 * `lifetimeMs`: how long the download's temporary URL lives after its link was clicked.
 */
export async function deliverExport(
  data: Blob,
  filename: string,
  bridgeMimeType: string,
  lifetimeMs: number = OBJECT_URL_LIFETIME_MS,
): Promise<void> {
  const bridge = exportBridge();
  if (!bridge) {
    startDownload(data, filename, lifetimeMs);
    return;
  }
  const base64 = await readBase64(data);
  const message: ExportBridgeMessage = { base64, filename, mimeType: bridgeMimeType };
  bridge.postMessage(message);
}
