#pragma once
// State the item editor keeps between visits, and the flags that tell which table lines
// must be rebuilt before the tables are shown again.
namespace tarvo::editor {

struct ItemEditorState {
  int topItem = 1;
  int bottomItem = 1;
  int tableFirstRow = 0;
  int tableBottomRow = 0;
  int editStatus = 0;
  bool taperWarningShown = false;
  int preserveConnections = 0;
  // 0 nothing to do; 1 connections may have changed; 2 every wire line must be rebuilt.
  int wireCheckPending = 0;
  bool sourceTableStale = false;
  bool loadTableStale = false;
  bool mediaTableStale = false;
  bool someSourceDuplicate = false;

  // Raises the wire check to at least `level`.
  void requestWireCheck(int level) {
    if (wireCheckPending < level) wireCheckPending = level;
  }
  // Every table is rebuilt before it is shown next (after a description is read).
  void markAllTablesStale() {
    requestWireCheck(2);
    sourceTableStale = loadTableStale = mediaTableStale = true;
  }
};

}  // namespace tarvo::editor
