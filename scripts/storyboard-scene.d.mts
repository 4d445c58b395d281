export declare const SELECTED_NOTE_ID: string;
export declare const SCENE_FILE_NAME: string;
export declare function seedStoryboardDraft(options: {
  theme: string;
  clickMode?: string;
  fileName: string;
  selectedId: string;
}): Promise<void>;
