#pragma once

#include "TScreenSnapshot.h"

#include <deque>

class TScreen730;

// The designer's undo and redo lists, oldest snapshot first. The undo list
// holds at most Capacity snapshots and both lists together never more.
class TDesignHistory {
  public:
    static constexpr int Capacity = 64;

    // Records the design just before a change: drops the oldest undo step
    // when full and forgets everything that could be redone.
    void AddUndo(const TScreen730& screen);
    // Both answer false (and change nothing) when there is nothing to move.
    bool Undo(TScreen730& screen);
    bool Redo(TScreen730& screen);
    void Clear();
    // The design was saved as screen holds it: every step now tells whether
    // going back to it leaves unsaved changes.
    void MarkSaved(const TScreen730& screen);

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    int UndoCount() const { return int(FUndo.size()); }
    int RedoCount() const { return int(FRedo.size()); }
    qsizetype MemoryBytes() const;

  private:
    static bool Move(std::deque<TScreenSnapshot>& from, std::deque<TScreenSnapshot>& to,
                     TScreen730& screen);

    std::deque<TScreenSnapshot> FUndo;
    std::deque<TScreenSnapshot> FRedo;
};
