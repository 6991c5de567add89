// Which of the windows running on one hive a window is: the first is 0, a second
// copy started while it runs 1, and so on. A second copy opens beside the first
// because it finds the first running, not because of a value the first left in the
// hive, so a copy that died (killed, its display lost, the session ended) leaves
// nothing that moves the next start.
#pragma once

// Holds one slot while it lives: a lock on one byte of the file running.lock in the
// hive's folder (made, mode 0600, with the folder, mode 0700, when missing), which
// the system drops when the process ends, however it ends.
class CHiveWindowSlot {
public:
    CHiveWindowSlot() = default;
    ~CHiveWindowSlot() { Release(); }
    CHiveWindowSlot(const CHiveWindowSlot&) = delete;
    CHiveWindowSlot& operator=(const CHiveWindowSlot&) = delete;

    // Takes the lowest slot no running window holds on the hive the environment
    // names now (HiveDefaultPath), and returns it. 0, holding nothing, when the
    // lock file cannot be made or locked (a folder that is a link, no permission):
    // the window then opens where its place says.
    int Take();
    // Gives the slot up; harmless when none is held.
    void Release();

private:
    int m_fd = -1;
};

// Whether a window holds a slot on the hive the environment names now: another
// process, or another window of this one. Makes nothing; false when there is no
// lock file to ask.
bool IsHiveWindowRunning();
