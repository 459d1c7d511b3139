// The plot window's settings as property rows: each ModifyTrivex keyword
// that stores a value of the window (not an action) has one row, which
// reads the value, stores it with what it asks to be recomputed, and
// writes the setting's recreation line back.
#pragma once

#include "PropertyTable.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace trivex {

class plotWindow;
class recreationText;

// The scaling mode's user-box bit and aspect-ratio bit, and the largest
// autoscaling word and scaling option.
constexpr int32_t kUserBoxMode = 8;
constexpr int32_t kAspectBit = 0x20;
constexpr int32_t kLargestScalingWord = 63;

struct windowSettings {
    // The row of a ModifyTrivex keyword; null when the keyword is not a
    // setting of the window.
    static const propertyRow<plotWindow>* find(int32_t keyword);
    // Reads the row's value from the command line and stores it: 0, the
    // reader's or the setter's code (the window then keeps what it had).
    static int read(const propertyRow<plotWindow>& row, plotWindow& window);
    // The recreation lines of the keywords' settings that the window
    // writes, in the order given.
    static int write(recreationText& text, const plotWindow& window,
                     std::initializer_list<int32_t> keywords);
    // The lines of a window without autoscaling, which holds its view box,
    // at each step of the macro: the rebuilt window holds the box that a
    // new window has, when this one holds that box (autoscaling off before
    // the macro's objects); otherwise the box that its first draw computes
    // from the objects that draw shows (autoscaling off after the first
    // draw, which the endRecMacro line runs). Lines of the documented
    // keywords only, so that every reader of them reads the macro to its
    // end.
    enum class heldBoxStep {
        beforeObjects,
        afterLists,
        afterFirstDraw,
        // After the entries shown once the box was held: the box is held
        // with every entry shown.
        afterHeldBox
    };
    static int writeHeldBox(recreationText& text, const plotWindow& window, heldBoxStep step);
    // The zoom line that the macro's first draw applies: the window's zoom,
    // or for a held box the zoom the box was made with (the window's is
    // written after the box is held, heldBoxStep::afterHeldBox).
    static int writeZoomOfFirstDraw(recreationText& text, const plotWindow& window);
    // Which of the window's display entries the macro shows before its
    // first draw, one flag an entry; empty when all of them are. A window
    // without autoscaling whose box some entries alone give (entries shown
    // after the box was held, appended or inserted among them) shows those
    // first; the others follow, each at its position, in a second
    // recording after autoscaling is turned off. A box no entries give
    // (typed, or given by objects since removed or changed) comes back as
    // the box of all the objects.
    static std::vector<bool> entriesOfFirstDraw(const plotWindow& window);

private:
    static constexpr propertyRow<plotWindow> colorRow(const char* keyword);
    static constexpr propertyRow<plotWindow> defaultLightRow();
    // AUTOSCALING={...}: the box a window without autoscaling holds, in
    // six numbers (the box shown, which the objects' box is too) or twelve
    // (the objects' box after it).
    // A box the window could not draw is refused (ERR_BAD_OUTER_BOX);
    // list names the list in the texts of a refusal.
    static int readHeldBox(plotWindow& window, const char* list);
    // Whether the macro writes the user box: once a box was set, under a
    // mode with the user box's bit.
    static bool writesUserBox(const plotWindow& window);
    // The zoom factor a held box was made with, as the macro's first draw
    // makes it again.
    static double heldZoom(const plotWindow& window);
    // The zoom line of the factor, 1 too.
    static int writeZoom(recreationText& text, double zoom);
    // Whether the window writes no user box and its rebuilt window holds
    // the box a new window has: it holds that box, or it shows no entries
    // (from which the first draw computes no box).
    static bool holdsNewWindowBox(const plotWindow& window);
    // The output factor as the command takes it, written where a capture
    // of the window's size could be made at it.
    static void resFactorValue(const plotWindow& window, propertyValue& value);
    static bool writesResFactor(const plotWindow& window);
    static int storeCrystalSetting(plotWindow& window, const propertyValue& value);
    static std::span<const propertyRow<plotWindow>> rows();
};

}  // namespace trivex
