import type { DraftSnapshot } from './draftSnapshot';

export function openDraftStore(): Promise<IDBDatabase> {
  return Promise.reject(new Error('Shotmark could not initialize local storage.'));
}

export function loadDraft(): Promise<unknown | null> {
  return Promise.resolve(null);
}

export function saveDraft(snapshot: DraftSnapshot): Promise<void> {
  void snapshot;
  return Promise.resolve();
}

export function clearDraft(): Promise<void> {
  return Promise.resolve();
}
