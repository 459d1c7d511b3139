// Scoped owners of the things a plug-in borrows from Vorn for the length of
// a call: the current data folder, a Vorn memory handle or pointer block, and a
// handle's locked state. Each gives back what it holds on every path out of
// its scope, so an early return or an error never leaves Vorn changed.
//
// Included by ZULHost.h after the routines it uses.
#pragma once

// The current data folder, restored when the scope ends.
//   ScopedCurrentFolder keep;            // remembers the current folder
//   if (int err = keep.Enter(output))    // makes another one current
//       return err;
//   ...                                  // the first is current again at the end
class ScopedCurrentFolder {
public:
    ScopedCurrentFolder() { saved_ = GetCurrentFolder(&folder_) == 0; }
    ~ScopedCurrentFolder() { Restore(); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

    // Makes a folder current; 0 or Vorn's error code.
    int Enter(FolderHandle folder) { return SetCurrentFolder(folder); }
    // Makes the remembered folder current again now (and again at the end).
    void Restore() {
        if (saved_) SetCurrentFolder(folder_);
    }
    // The folder that was current when the scope began; null when Vorn
    // could not say.
    FolderHandle Saved() const { return saved_ ? folder_ : nullptr; }

private:
    FolderHandle folder_ = nullptr;
    bool saved_ = false;
};

// A Vorn memory handle that is disposed of when the scope ends, unless it
// was released to a new owner (Vorn, through a note or a list output).
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HostHandle h) : h_(h) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : h_(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HostHandle Get() const { return h_; }
    // The address of the held handle, for routines that fill it:
    //   OwnedHandle h;  if (int err = PtrToHand(bytes, h.Out(), n)) return err;
    // To own a copy of a borrowed handle, copy before taking it, so that a
    // failed copy leaves the borrowed handle alone:
    //   HostHandle c = borrowed;  if (int err = HandToHand(&c)) return err;
    //   OwnedHandle copy(c);
    HostHandle* Out() { return &h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Gives the handle up without disposing of it.
    HostHandle Release() {
        HostHandle h = h_;
        h_ = nullptr;
        return h;
    }
    // Disposes of the held handle and holds another (or none).
    void Reset(HostHandle h = nullptr) {
        if (h_ && h_ != h) DisposeHandle(h_);
        h_ = h;
    }

private:
    HostHandle h_ = nullptr;
};

// A block of Vorn's pointer memory (NewPtr) that is disposed of when the
// scope ends, or when another block (or none) takes its place.
//   OwnedPtr<int32_t> ids;
//   ids.Reset(static_cast<int32_t*>(NewPtr(n * sizeof(int32_t))));
//   if (!ids) return -1;
template <typename T>
class OwnedPtr {
public:
    OwnedPtr() = default;
    ~OwnedPtr() { Reset(); }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;

    T* Get() const { return p_; }
    T& operator[](size_t i) const { return p_[i]; }
    explicit operator bool() const { return p_ != nullptr; }
    // Disposes of the held block and holds another (or none).
    void Reset(T* p = nullptr) {
        if (p_ && p_ != p) DisposePtr(p_);
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

#if ZUL_OLD_LEVEL
// A handle moved high and locked for the scope; its earlier state (locked
// or not) comes back at the end. A null handle is allowed and left alone.
class LockedHandle {
public:
    explicit LockedHandle(HostHandle h) : h_(h) {
        if (!h_) return;
        state_ = HGetState(h_);
        MoveHHi(h_);
        HLock(h_);
    }
    ~LockedHandle() {
        if (h_) HSetState(h_, state_);
    }
    LockedHandle(const LockedHandle&) = delete;
    LockedHandle& operator=(const LockedHandle&) = delete;

    HostHandle Get() const { return h_; }
    // The handle's data, which stay in place until the scope ends.
    char* Data() const { return h_ ? *h_ : nullptr; }

private:
    HostHandle h_ = nullptr;
    int8_t state_ = 0;
};
#endif
