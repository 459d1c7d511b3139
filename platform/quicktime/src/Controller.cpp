// The movie controller ('play'): a movie in a window with a 16-pixel bar
// under it (a play/pause button, a position bar with the selection and the
// current time), the window's events, the controller's actions and the
// editing of the movie through its selection.
#include "MovieFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr OSType kControllerType = FOUR_CHAR_CODE("play");
constexpr int kBarHeight = 16;
// About 33 timer messages a second while a movie plays.
constexpr UINT kFrameMilliseconds = 30;

// Event kinds and modifiers of the events WinEventToMacEvent makes.
enum : uint16_t { kNullEvent = 0, kMouseDown = 1, kKeyDown = 3, kUpdateEvent = 6 };
constexpr uint16_t kShiftKey = 0x200;
constexpr uint8_t kSpaceChar = 0x20;
constexpr uint8_t kLeftArrowChar = 0x1C;
constexpr uint8_t kRightArrowChar = 0x1D;

// The current time, the play state and the selection live in the movie; the controller adds the
// editing and key switches, the filter and the undo state. The movie is kept as a handle and
// looked up with LiveMovie at each use, because it can be disposed of before its controller.
struct Controller final : OpaqueComponentInstance {
    Controller() : OpaqueComponentInstance(kControllerType, 0) {}
    ~Controller() override;

    Movie movie = nullptr;
    int16_t barWidth = 0;  // the bar's width while the movie has none
    int32_t flags = 0;
    Rect growBounds{};
    bool keysEnabled = false;
    bool editing = false;
    MCActionFilterWithRefConUPP filter = nullptr;
    intptr_t refCon = 0;
    HWND timerWindow = nullptr;  // the window whose timer runs while playing
    // A single step: MCUndo swaps it with the present state, and a new edit replaces it.
    std::optional<qtl::MovieEditState> undo;
};

// Null for a closed instance and also for a live one of another component type, so the cast is
// made only after the type code has been checked.
Controller* liveController(MovieController mc) {
    return static_cast<Controller*>(qtl::LiveInstance(mc, kControllerType));
}

int width(const Rect& r) {
    return r.right - r.left;
}

// Null when the movie's port is gone, is not a window, or its window has been destroyed. The
// callers then skip drawing but can still change the movie.
HWND windowOf(const OpaqueMovie* m) {
    OpaqueGrafPort* port = qtl::LivePort(m->port);
    if (port == nullptr || port->kind != OpaqueGrafPort::Kind::Window) return nullptr;
    HWND hwnd = static_cast<HWND>(port->window);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// The movie box and the bar under it.
Rect boundsOf(const Controller* c, const OpaqueMovie* m) {
    const Rect& box = m->box;
    // A movie without a picture has a box of width 0, and the bar then takes the width last given
    // for the controller. A box 160 wide and 120 high gives bounds of 160 by 136.
    const int w = width(box) > 0 ? width(box) : c->barWidth;
    return Rect{box.top, box.left, static_cast<int16_t>(box.bottom + kBarHeight),
                static_cast<int16_t>(box.left + w)};
}

// The parts of the bar, in the window's coordinates.
struct BarLayout {
    RECT bar, button, track, text;
};

// Painting and mouse hits both use this layout, so a click lands on what was drawn. The device
// context serves only to measure the time text. With a bar from 0 to 200 and text 45 wide, the
// button ends at 16, the track runs from 22 to 141 and the text starts at 147.
BarLayout layoutOf(const Controller* c, const OpaqueMovie* m, HDC dc) {
    const Rect b = boundsOf(c, m);
    BarLayout l;
    l.bar = RECT{b.left, b.bottom - kBarHeight, b.right, b.bottom};
    l.button = RECT{l.bar.left, l.bar.top, std::min<LONG>(l.bar.left + kBarHeight, l.bar.right),
                    l.bar.bottom};
    SIZE text{};
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, "00:00.00", 8, &text);
    SelectObject(dc, old);
    // In a narrow bar the text starts at the button's edge rather than under it.
    const LONG textLeft = std::max<LONG>(l.button.right, l.bar.right - text.cx - 8);
    l.text = RECT{textLeft, l.bar.top, l.bar.right, l.bar.bottom};
    // The right edge is held at the left one, so a bar without room has an empty track, which
    // paintBar skips, and not a reversed one.
    l.track = RECT{l.button.right + 6, l.bar.top + 4,
                   std::max<LONG>(l.button.right + 6, textLeft - 6), l.bar.bottom - 4};
    return l;
}

LONG trackX(const BarLayout& l, int64_t t, int64_t duration) {
    // A movie without duration keeps the thumb at the left end and avoids a division by zero.
    if (duration <= 0) return l.track.left;
    const int64_t span = l.track.right - l.track.left;
    // On a track from 22 to 141, time 300 of 600 gives 22 + 300 * 119 / 600, which is 81.
    return l.track.left + static_cast<LONG>(std::clamp<int64_t>(t, 0, duration) * span / duration);
}

void formatTime(int64_t t, TimeScale scale, char* text, size_t size) {
    // At scale 600, time 45150 is 7525 hundredths and prints as 1:15.25. A scale of zero or less
    // prints as zero.
    const int64_t hundredths = scale > 0 ? t * 100 / scale : 0;
    std::snprintf(text, size, "%d:%02d.%02d", static_cast<int>(hundredths / 6000),
                  static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100));
}

// Draws straight into the window, in layers: the face, the button, the track with selection and
// thumb, then the time. Each object selected into the device context is put back before the
// context is released.
void paintBar(const Controller* c, OpaqueMovie* m) {
    HWND hwnd = windowOf(m);
    if (hwnd == nullptr) return;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    const BarLayout l = layoutOf(c, m, dc);
    const int64_t t = qtl::CurrentTime(m);
    const int64_t duration = qtl::MovieDuration(m);

    FillRect(dc, &l.bar, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = l.bar;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_TOP);

    // Play (a triangle) or pause (two bars) on a raised button.
    RECT button = l.button;
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
    // Without a pen, Polygon fills the triangle and draws no outline around it.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Centred on the layout's button, since BF_ADJUST has shrunk the local copy to the inside of
    // the edge.
    const LONG cx = (l.button.left + l.button.right) / 2, cy = (l.button.top + l.button.bottom) / 2;
    if (m->playing) {
        RECT left{cx - 4, cy - 4, cx - 1, cy + 4}, right{cx + 1, cy - 4, cx + 4, cy + 4};
        FillRect(dc, &left, GetSysColorBrush(COLOR_BTNTEXT));
        FillRect(dc, &right, GetSysColorBrush(COLOR_BTNTEXT));
    } else {
        POINT triangle[3] = {{cx - 3, cy - 5}, {cx - 3, cy + 5}, {cx + 3, cy}};
        Polygon(dc, triangle, 3);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    // The position bar: a sunken groove, the selection, the thumb.
    if (l.track.right > l.track.left) {
        RECT groove = l.track;
        FillRect(dc, &groove, GetSysColorBrush(COLOR_WINDOW));
        // The selection shows only while editing is enabled, although the movie keeps it either
        // way.
        if (c->editing && m->selectionEnd > m->selectionStart) {
            RECT selected{trackX(l, m->selectionStart, duration), l.track.top,
                          trackX(l, m->selectionEnd, duration), l.track.bottom};
            FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        // Drawn after the selection, so the highlight does not cover the sunken edge.
        DrawEdge(dc, &groove, EDGE_SUNKEN, BF_RECT);
        const LONG x = trackX(l, t, duration);
        RECT thumb{std::max(x - 3, l.track.left - 3), l.bar.top + 2, 0, l.bar.bottom - 1};
        // Seven pixels wide and centred on the time's position: for x = 81 it covers 78 to 84. At
        // either end of the track it sticks out by 3 pixels, which mouseDown allows for.
        thumb.right = thumb.left + 7;
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }

    char text[32];
    formatTime(t, m->scale, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT textRect = l.text;
    DrawTextA(dc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
}

void paintFrame(const Controller* c, const OpaqueMovie* m) {
    // With no picture there is nothing to frame, and the flag turns the frame off.
    if ((c->flags & mcFlagSuppressMovieFrame) != 0 || width(m->box) <= 0) return;
    HWND hwnd = windowOf(m);
    HDC dc = hwnd ? GetDC(hwnd) : nullptr;
    if (dc == nullptr) return;
    RECT r{m->box.left, m->box.top, m->box.right, m->box.bottom};
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwnd, dc);
}

// The order matters: the frame lies along the inside edge of the movie's box, so it has to be
// drawn after the picture.
void paint(const Controller* c, OpaqueMovie* m, bool force) {
    qtl::DrawMovie(m, force);
    paintFrame(c, m);
    paintBar(c, m);
}

// While the movie plays, a timer on its window keeps null events coming.
void playingChanged(void* context) {
    // The context is the controller that NewMovieController stored in the movie; the destructor
    // clears it there, so the movie does not call back into a deleted controller.
    auto* c = static_cast<Controller*>(context);
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    HWND hwnd = m ? windowOf(m) : nullptr;
    if (m && m->playing && hwnd) {
        // The movie may have moved to another window since the timer was set; the old window's
        // timer would otherwise go on.
        if (c->timerWindow && c->timerWindow != hwnd)
            KillTimer(c->timerWindow, reinterpret_cast<UINT_PTR>(c));
        // The controller's address is the timer's identifier, which keeps two controllers in one
        // window apart. Setting it again for the same window replaces the timer rather than adding
        // one.
        SetTimer(hwnd, reinterpret_cast<UINT_PTR>(c), kFrameMilliseconds, nullptr);
        c->timerWindow = hwnd;
    } else if (c->timerWindow) {
        KillTimer(c->timerWindow, reinterpret_cast<UINT_PTR>(c));
        c->timerWindow = nullptr;
    }
    // The button shows the new state at the next update.
    if (m && hwnd) {
        const Rect b = boundsOf(c, m);
        RECT bar{b.left, b.bottom - kBarHeight, b.right, b.bottom};
        InvalidateRect(hwnd, &bar, FALSE);
    }
}

Controller::~Controller() {
    if (timerWindow) KillTimer(timerWindow, reinterpret_cast<UINT_PTR>(this));
    // The hook is cleared only if it still points here, because a newer controller for the same
    // movie takes it over. The movie itself is left alive.
    if (OpaqueMovie* m = qtl::LiveMovie(movie); m && m->playingContext == this) {
        m->playingChanged = nullptr;
        m->playingContext = nullptr;
    }
}

void togglePlaying(OpaqueMovie* m) {
    if (m->playing) {
        qtl::SetPlaying(m, false);
        return;
    }
    // Playing from the end would have nothing left to show, so it starts over from 0.
    if (qtl::CurrentTime(m) >= qtl::MovieDuration(m)) qtl::SetTime(m, 0);
    qtl::SetPlaying(m, true);
}

// A click on the position bar: go there; with shift (while editing),
// stretch the selection to there from its farther end (or from the
// current time when there is none).
void clickTrack(Controller* c, OpaqueMovie* m, const BarLayout& l, LONG x, bool shift) {
    const int64_t duration = qtl::MovieDuration(m);
    // At least 1, so a track without width does not divide by zero.
    const int64_t span = std::max<LONG>(l.track.right - l.track.left, 1);
    // Clicks up to 3 pixels outside the track are accepted, so the time is clamped to the movie.
    // On a track from 22 to 141 with duration 600, x = 81 gives 59 * 600 / 119, which is 297.
    const int64_t t = std::clamp<int64_t>((x - l.track.left) * duration / span, 0, duration);
    if (c->editing) {
        if (shift) {
            int64_t anchor = qtl::CurrentTime(m);
            if (m->selectionEnd > m->selectionStart) {
                // With a selection from 100 to 300, a click at 150 is nearer the start, so 300
                // stays and the selection becomes 150 to 300. A click at 400 keeps 100 and gives
                // 100 to 400. At equal distance the start stays.
                anchor = t - m->selectionStart < m->selectionEnd - t ? m->selectionEnd
                                                                     : m->selectionStart;
            }
            m->selectionStart = std::min(anchor, t);
            m->selectionEnd = std::max(anchor, t);
        } else {
            // A plain click leaves an empty selection at that point, so cut, copy and clear do
            // nothing until it is stretched.
            m->selectionStart = m->selectionEnd = t;
        }
    }
    // Done last, because the anchor above may be the current time from before the click.
    qtl::SetTime(m, t);
}

// Returns 1 when the click was on the bar and 0 when the application should handle it, which
// includes clicks on the picture. An event that carries a native message must belong to the
// movie's window; one without is taken as it is.
ComponentResult mouseDown(Controller* c, OpaqueMovie* m, const EventRecord& e) {
    HWND hwnd = windowOf(m);
    const auto* msg = static_cast<const MSG*>(qtl::NativeMessage(e));
    if (hwnd == nullptr || (msg && msg->hwnd != hwnd)) return 0;
    HDC dc = GetDC(hwnd);
    const BarLayout l = layoutOf(c, m, dc);
    ReleaseDC(hwnd, dc);
    const POINT at{e.where.h, e.where.v};
    if (!PtInRect(&l.bar, at)) return 0;
    if (PtInRect(&l.button, at)) {
        // Elsewhere on the bar, such as on the time text, a click changes nothing but still counts
        // as handled.
        togglePlaying(m);
    } else if (at.x >= l.track.left - 3 && at.x <= l.track.right + 3) {
        clickTrack(c, m, l, at.x, (e.modifiers & kShiftKey) != 0);
    }
    paint(c, m, false);
    return 1;
}

ComponentResult keyDown(Controller* c, OpaqueMovie* m, const EventRecord& e) {
    if (!c->keysEnabled) return 0;
    // The character code is in the low byte of the message. Other keys return 0 and stay available
    // to the application.
    switch (static_cast<uint8_t>(e.message & 0xFF)) {
        case kSpaceChar: togglePlaying(m); break;
        case kLeftArrowChar: qtl::StepFrames(m, -1); break;
        case kRightArrowChar: qtl::StepFrames(m, 1); break;
        default: return 0;
    }
    paint(c, m, false);
    return 1;
}

ComponentResult update(Controller* c, OpaqueMovie* m, const EventRecord& e) {
    HWND hwnd = windowOf(m);
    const auto* msg = static_cast<const MSG*>(qtl::NativeMessage(e));
    if (hwnd == nullptr || (msg && msg->hwnd != hwnd)) return 0;
    // Forced, because the window's contents may have been lost even though the movie's time has
    // not changed.
    paint(c, m, true);
    // Painted: the window's own painting leaves the controller alone.
    const Rect b = boundsOf(c, m);
    RECT r{b.left, b.top, b.right, b.bottom};
    // Only the controller's own rectangle is validated; any other invalid part of the window still
    // gets painted by its owner.
    ValidateRect(hwnd, &r);
    return 1;
}

ComponentResult idle(Controller* c, OpaqueMovie* m) {
    // A timer that is still set counts as work, so the first null event after the movie stops gets
    // through to paint the stopped state and end the timer.
    if (!m->playing && !c->timerWindow) return 0;
    paint(c, m, false);  // a movie that reaches its end stops here
    if (!m->playing && c->timerWindow) playingChanged(c);
    return 1;
}

// Keeps a movie's undo state and repaints after an edit.
void edited(Controller* c, OpaqueMovie* m, qtl::MovieEditState before) {
    c->undo = std::move(before);
    if (HWND hwnd = windowOf(m)) InvalidateRect(hwnd, nullptr, TRUE);
}

// Cut and copy share this. Both need editing enabled and a selection that is not empty; otherwise
// the result is null and the movie is unchanged.
Movie copySelection(MovieController mc, bool cut) {
    Controller* c = liveController(mc);
    OpaqueMovie* m = c ? qtl::LiveMovie(c->movie) : nullptr;
    if (m == nullptr || !c->editing || m->selectionEnd <= m->selectionStart) return nullptr;
    return qtl::Guarded<Movie>(nullptr, [&]() -> Movie {
        const int64_t from = m->selectionStart, to = m->selectionEnd;
        // Copied before the range is cleared, while the selected part is still in the movie.
        Movie copy = qtl::CopyMovieRange(m, from, to);
        if (cut) {
            qtl::MovieEditState before = qtl::SaveEditState(m);
            qtl::ClearMovieRange(m, from, to);
            // The selection shrinks to the point of the cut, and the movie goes there too.
            m->selectionStart = m->selectionEnd = from;
            qtl::SetTime(m, from);
            edited(c, m, std::move(before));
        }
        return copy;
    });
}

}  // namespace

extern "C" {

// Besides making the controller, this moves the movie's box to fit the given bounds and hooks the
// controller to the movie's play state. Bounds with a right or bottom edge before the left or top
// are refused; empty ones are accepted.
MovieController NewMovieController(Movie movie, const Rect* bounds, int32_t flags) {
    OpaqueMovie* m = qtl::LiveMovie(movie);
    if (m == nullptr || bounds == nullptr || bounds->right < bounds->left ||
        bounds->bottom < bounds->top) {
        return nullptr;
    }
    return qtl::Guarded<MovieController>(nullptr, [&]() -> MovieController {
        auto* c = new Controller;
        c->movie = movie;
        c->barWidth = static_cast<int16_t>(width(*bounds));
        // The old size is taken first, because the box is overwritten in both cases below. A width
        // of 0 marks a movie without a picture and is kept at 0.
        const int16_t w = static_cast<int16_t>(width(m->box)),
                      h = static_cast<int16_t>(m->box.bottom - m->box.top);
        if ((flags & mcTopLeftMovie) != 0) {
            // The movie keeps its size at the top left of the bounds.
            m->box = Rect{bounds->top, bounds->left, static_cast<int16_t>(bounds->top + h),
                          static_cast<int16_t>(bounds->left + w)};
        } else {
            // The movie fills the bounds above the bar.
            m->box = Rect{bounds->top, bounds->left,
                          static_cast<int16_t>(std::max(
                              bounds->top, static_cast<int16_t>(bounds->bottom - kBarHeight))),
                          w > 0 ? bounds->right : bounds->left};
        }
        // Replaces the hook of any earlier controller of this movie, which then no longer hears of
        // changes.
        m->playingChanged = playingChanged;
        m->playingContext = c;
        // A movie that is already playing has no change to report, so its timer is started here.
        if (m->playing) playingChanged(c);
        return c;
    });
}

void DisposeMovieController(MovieController mc) {
    // For a null or already closed controller the lookup gives null, and deleting null does
    // nothing.
    delete liveController(mc);
}

// The filter sees each action first, and a nonzero answer from it ends the action here with result
// 0. Depending on the action, params is a pointer, an integer carried in the pointer, or a yes or
// no.
ComponentResult MCDoAction(MovieController mc, int16_t action, void* params) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    if (c->filter && c->filter(mc, action, params, c->refCon)) return 0;
    c = liveController(mc);  // the filter may have closed it
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    switch (action) {
        case mcActionStep:
            // Stepping needs a live movie; the settings below can also be changed after the movie
            // is gone.
            if (m == nullptr) break;
            return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
                qtl::StepFrames(m, static_cast<int32_t>(reinterpret_cast<intptr_t>(params)));
                paint(c, m, false);
                return 0;
            });
        case mcActionSetGrowBoxBounds:
            if (params) c->growBounds = *static_cast<const Rect*>(params);
            break;
        // The parameter is not followed: any value but null switches the keys on.
        case mcActionSetKeysEnabled: c->keysEnabled = params != nullptr; break;
        case mcActionSetFlags:
            c->flags = static_cast<int32_t>(reinterpret_cast<intptr_t>(params));
            if (m) {
                if (HWND hwnd = windowOf(m)) InvalidateRect(hwnd, nullptr, TRUE);
            }
            break;
        case mcActionGetFlags:
            if (params) *static_cast<int32_t*>(params) = c->flags;
            break;
        // Other actions, such as the size change that MCSetControllerBoundsRect sends, have no
        // effect here beyond reaching the filter.
        default: break;
    }
    return 0;
}

ComponentResult MCEnableEditing(MovieController mc, Boolean enabled) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    // The selection and the undo state are kept when editing is switched off; the editing calls
    // ignore them until it is switched on again.
    c->editing = enabled != 0;
    return 0;
}

ComponentResult MCSetActionFilterWithRefCon(MovieController mc, MCActionFilterWithRefConUPP filter,
                                            intptr_t refCon) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    c->filter = filter;
    c->refCon = refCon;
    return 0;
}

// Meant to be given every event of the application's loop, null events included, since those draw
// the next frames through idle. A result of 1 says that the controller has handled the event, and
// 0 leaves it to the caller.
ComponentResult MCIsPlayerEvent(MovieController mc, const EventRecord* event) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || event == nullptr) return 0;
    return qtl::Guarded<ComponentResult>(0, [&]() -> ComponentResult {
        switch (event->what) {
            case kMouseDown: return mouseDown(c, m, *event);
            case kKeyDown: return keyDown(c, m, *event);
            case kUpdateEvent: return update(c, m, *event);
            case kNullEvent: return idle(c, m);
            default: return 0;
        }
    });
}

ComponentResult MCSetControllerBoundsRect(MovieController mc, const Rect* bounds) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || bounds == nullptr || bounds->right < bounds->left ||
        bounds->bottom < bounds->top) {
        return paramErr;
    }
    // The movie takes the bounds above the bar; a movie without a picture
    // keeps its width of 0 and the bar takes the bounds' width.
    const bool picture = width(m->box) > 0;
    // Bounds of 160 by 136 leave a box of 160 by 120. If the bounds are lower than the bar, the
    // box's height becomes 0 rather than negative.
    m->box = Rect{bounds->top, bounds->left,
                  std::max(bounds->top, static_cast<int16_t>(bounds->bottom - kBarHeight)),
                  picture ? bounds->right : bounds->left};
    c->barWidth = static_cast<int16_t>(width(*bounds));
    if (HWND hwnd = windowOf(m)) InvalidateRect(hwnd, nullptr, FALSE);
    // Sent last, because the filter that it reaches may close the controller, after which c must
    // not be used.
    return MCDoAction(mc, mcActionControllerSizeChanged, nullptr);
}

ComponentResult MCGetControllerBoundsRect(MovieController mc, Rect* bounds) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || bounds == nullptr) return paramErr;
    *bounds = boundsOf(c, m);
    return 0;
}

ComponentResult MCUndo(MovieController mc) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || !c->editing || !c->undo) return 0;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        // Undoing again redoes.
        qtl::MovieEditState now = qtl::SaveEditState(m);
        // The present state was saved first. The restore reads c->undo before edited overwrites
        // it, so the order of these two calls has to stay.
        qtl::RestoreEditState(m, *c->undo);
        edited(c, m, std::move(now));
        return 0;
    });
}

Movie MCCut(MovieController mc) {
    return copySelection(mc, true);
}

Movie MCCopy(MovieController mc) {
    return copySelection(mc, false);
}

// A null source pastes the scrap, while one that is not a live movie is refused. The movie goes in
// at the current time, and the inserted part becomes the selection.
ComponentResult MCPaste(MovieController mc, Movie source) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || !c->editing) return 0;
    if (source && !qtl::LiveMovie(source)) return invalidMovie;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        const qtl::MovieData pasted = source ? qtl::DataOf(source) : qtl::ScrapMovie();
        qtl::MovieEditState before = qtl::SaveEditState(m);
        const int64_t at = qtl::CurrentTime(m);
        const int64_t inserted = qtl::PasteMovie(m, pasted, at);
        // When nothing was inserted, the selection and the earlier undo step are left as they
        // were.
        if (inserted <= 0) return 0;
        // The insertion time was read in the scale from before the paste and is converted to the
        // movie's scale now, in case the two differ: 300 at scale 600 becomes 500 at scale 1000.
        const int64_t start = qtl::ScaleTime(at, before.scale, m->scale, false);
        m->selectionStart = start;
        m->selectionEnd = start + inserted;
        qtl::SetTime(m, start);
        edited(c, m, std::move(before));
        return 0;
    });
}

// Cut without the copy: the same steps, with the same conditions on editing and the selection.
// With nothing to clear it returns 0 and keeps the earlier undo step.
ComponentResult MCClear(MovieController mc) {
    Controller* c = liveController(mc);
    if (c == nullptr) return badComponentInstance;
    OpaqueMovie* m = qtl::LiveMovie(c->movie);
    if (m == nullptr || !c->editing || m->selectionEnd <= m->selectionStart) return 0;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        qtl::MovieEditState before = qtl::SaveEditState(m);
        const int64_t from = m->selectionStart;
        qtl::ClearMovieRange(m, from, m->selectionEnd);
        m->selectionStart = m->selectionEnd = from;
        qtl::SetTime(m, from);
        edited(c, m, std::move(before));
        return 0;
    });
}

}  // extern "C"
