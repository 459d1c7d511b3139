// The plot pane's drawing: the line plot, the histogram and the colour-index
// image in the offscreen pictures, the box of a volume with its labels, the
// copy to the window, and the message the pane shows when it has nothing to
// draw.
#include "PlotPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Vorn's SetPort, not the print spooler's (windows.h came after ZULHost.h).
#undef SetPort

namespace vistrel {
namespace {

constexpr uint16_t kRed[3] = {65535, 0, 0};
constexpr uint16_t kBlue[3] = {0, 0, 65535};
constexpr uint16_t kBlack[3] = {0, 0, 0};
constexpr int32_t kBoxDepth = 30;
constexpr int32_t kLayerLabelX = 15;
constexpr int32_t kChunkLabelX = 25;
constexpr int32_t kChunkLabelY = 12;
constexpr int32_t kHistogramLabelX = 5;
constexpr int32_t kHistogramLabelY = 15;

int16_t s16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

hostRect moved(hostRect r, int32_t dx, int32_t dy) {
    QVOffsetRect(&r.top, s16(dx), s16(dy));
    return r;
}

hostRect mirrored(hostRect r) {
    std::swap(r.top, r.bottom);
    return r;
}

// The port that was current comes back at the end of the scope.
class keptPort {
public:
    keptPort() { GetPort(&port_); }
    ~keptPort() { SetPort(port_); }
    keptPort(const keptPort&) = delete;
    keptPort& operator=(const keptPort&) = delete;

private:
    void* port_ = nullptr;
};

}  // namespace

// ---- text and frames -------------------------------------------------------------------------

int32_t textWidth(HDC dc, const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

void drawTextAt(HDC dc, int32_t x, int32_t y, const char* text) {
    const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    const int mode = SetBkMode(dc, OPAQUE);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SetBkMode(dc, mode);
    SetTextAlign(dc, align);
}

HFONT makeFont(const char* face, int32_t size, int32_t angle, int32_t style) {
    LOGFONTA f{};
    f.lfHeight = -size;
    f.lfEscapement = angle;
    f.lfOrientation = angle;
    f.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
    f.lfItalic = (style & 2) ? TRUE : FALSE;
    f.lfUnderline = (style & 4) ? TRUE : FALSE;
    f.lfCharSet = DEFAULT_CHARSET;
    f.lfClipPrecision = CLIP_LH_ANGLES;
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face);
    return CreateFontIndirectA(&f);
}

void drawFocusFrame(HWND window, int32_t on) {
    frameClient(window, on ? GetSysColorBrush(COLOR_HIGHLIGHT)
                           : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void plotPane::messageText(char* text, size_t size) const {
    switch (paneMessage) {
        case MESSAGE_COMPLEX:
            std::snprintf(text, size, "Complex %dD waves are not shown",
                          static_cast<int>(dimensionCount));
            return;
        case MESSAGE_CANNOT_DISPLAY: std::snprintf(text, size, "Can't display this wave5"); return;
        case MESSAGE_NO_DIMENSIONS:
            std::snprintf(text, size, "0 Dimensions are hard to plot");
            return;
        case MESSAGE_TWO_POINTS:
            std::snprintf(text, size, "Plotting requires at least two points");
            return;
        default: std::snprintf(text, size, "Select a wave icon to see a plot"); return;
    }
}

// ---- the renderers ------------------------------------------------------------------------------

void plotPane::renderPreview(int32_t flag) {
    if (showHistogram) {
        drawHistogram(flag);
        if (passesDone >= passesNeeded) state = PREVIEW_FINISHED;
    } else if (dimensionCount <= 1) {
        drawLinePlot(flag);
        if (state > PREVIEW_START && (flag == 0 || xMode == 1)) state = PREVIEW_FINISHED;
    } else {
        mapImageToIndexes(flag);
        if (flag == 0 && passesDone >= passesNeeded) state = PREVIEW_FINISHED;
    }
}

// A line plot or a histogram needs two points, which the pane asks for
// instead, and its picture and columns.
bool plotPane::columnsDrawable() {
    if (pointCount <= 1) {
        paneMessage = MESSAGE_TWO_POINTS;
        state = PREVIEW_DRAWN;
        if (visible) draw();
        return false;
    }
    return mainImage && columnLow && columnHigh;
}

// After a line plot or a histogram: drawn for good, or passes still to come.
void plotPane::columnsDrawn(int32_t flag) {
    if (flag == 0)
        state = PREVIEW_DRAWN;
    else if (passesDone < passesNeeded)
        state = PREVIEW_PASSES;
    if (visible) draw();
}

// Strokes through the columns' low and high values (the picture's own
// coordinates): a NaN column breaks the stroke. Values from bottomValue to
// topValue span the picture's height; equal limits give the middle line.
void plotPane::drawColumns(const double* low, const double* high, double bottomValue,
                           double topValue, bool histogram) {
    const int32_t top = 0, bottom = plotHeight, right = plotWidth;
    if (topValue == bottomValue) {
        const int32_t y = histogram ? (top + bottom - 1) / 2 : (top + bottom) / 2;
        MoveTo(0, s16(y));
        QVLineTo(s16(right - 1), s16(y));
        return;
    }
    const double span = bottom - top - 1;
    const auto y = [&](double v) {
        return s16(static_cast<int32_t>((bottom - 1) -
                                        (v - bottomValue) * span / (topValue - bottomValue)));
    };
    bool stroke = false;
    for (int32_t i = 0; i < plotWidth; ++i) {
        if (std::isnan(low[i]) || std::isnan(high[i])) {
            stroke = false;
            continue;
        }
        if (stroke)
            QVLineTo(s16(i), y(low[i]));
        else
            MoveTo(s16(i), y(low[i]));
        QVLineTo(s16(i), y(high[i]));
        stroke = true;
    }
}

void plotPane::drawLinePlot(int32_t flag) {
    if (!columnsDrawable()) return;
    {
        keptPort kept;
        mainImage->makeCurrent();
        hostRect local = mainImage->localRect();
        EraseRect(&local.top);
        RGBForeColor(kRed);
        if (xMode == 1) {
            // Each value at its own x; the last point at the right edge and
            // the smallest value on the bottom row of the picture.
            const double dx =
                pointCount > 1 ? static_cast<double>(plotWidth - 1) / (pointCount - 1) : 0;
            const double span = plotHeight - 1;
            const int32_t n = std::min(pointCount, plotWidth);
            const auto values = [&](const double* v) {
                if (maxValue == minValue) {
                    MoveTo(0, s16(plotHeight / 2));
                    QVLineTo(s16(plotWidth - 1), s16(plotHeight / 2));
                    return;
                }
                bool stroke = false;
                for (int32_t i = 0; i < n; ++i) {
                    if (std::isnan(v[i])) {
                        stroke = false;
                        continue;
                    }
                    const int16_t x = s16(static_cast<int32_t>(i * dx));
                    const int16_t y = s16(static_cast<int32_t>(
                        (plotHeight - 1) - (v[i] - minValue) * span / (maxValue - minValue)));
                    if (stroke)
                        QVLineTo(x, y);
                    else
                        MoveTo(x, y);
                    stroke = true;
                }
            };
            values(columnLow.get());
            if (isComplex && columnLowImag) {
                RGBForeColor(kBlue);
                values(columnLowImag.get());
            }
        } else {
            // The range of what the columns hold, both parts of a complex wave.
            rangeFound = 0;
            const auto widen = [&](const double* low, const double* high) {
                for (int32_t i = 0; low && high && i < plotWidth; ++i) {
                    if (std::isnan(low[i])) continue;
                    if (!rangeFound) {
                        minValue = low[i];
                        maxValue = high[i];
                        rangeFound = 1;
                    }
                    minValue = std::min(minValue, low[i]);
                    maxValue = std::max(maxValue, high[i]);
                }
            };
            widen(columnLow.get(), columnHigh.get());
            if (isComplex) widen(columnLowImag.get(), columnHighImag.get());
            drawColumns(columnLow.get(), columnHigh.get(), minValue, maxValue, false);
            if (isComplex && columnLowImag && columnHighImag) {
                RGBForeColor(kBlue);
                drawColumns(columnLowImag.get(), columnHighImag.get(), minValue, maxValue, false);
            }
        }
        RGBForeColor(kBlack);
    }
    columnsDrawn(flag);
}

void plotPane::drawHistogram(int32_t flag) {
    if (!columnsDrawable()) return;
    {
        keptPort kept;
        mainImage->makeCurrent();
        hostRect local = mainImage->localRect();
        EraseRect(&local.top);
        double low = 0, high = 0;
        bool found = false;
        const auto widen = [&](const double* lows, const double* highs) {
            for (int32_t i = 0; lows && highs && i < plotWidth; ++i) {
                if (std::isnan(lows[i]) || std::isnan(highs[i])) continue;
                low = found ? std::min(low, lows[i]) : lows[i];
                high = found ? std::max(high, highs[i]) : highs[i];
                found = true;
            }
        };
        widen(columnLow.get(), columnHigh.get());
        const double* imaginaryLow = columnLowImag ? columnLowImag.get() : columnLow.get();
        if (isComplex) widen(imaginaryLow, columnHighImag.get());
        RGBForeColor(kRed);
        drawColumns(columnLow.get(), columnHigh.get(), low, high, true);
        if (isComplex && columnHighImag) {
            RGBForeColor(kBlue);
            drawColumns(imaginaryLow, columnHighImag.get(), low, high, true);
        }
        RGBForeColor(kBlack);
        if (HDC dc = mainImage->deviceContext()) {
            HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
            SetTextColor(dc, RGB(0, 0, 0));
            drawTextAt(dc, kHistogramLabelX, kHistogramLabelY, "Histogram");
            if (old) SelectObject(dc, old);
        }
    }
    columnsDrawn(flag);
}

void plotPane::mapImageToIndexes(int32_t) {
    if (!mainImage || !image || mainImage->width != plotWidth || mainImage->height != plotHeight)
        return;
    // The picture holds 32-bit floats and the range 64-bit ones: a pixel
    // rounded past an end of the range would take the empty pixels' colour,
    // so the range covers what the picture holds. The scale keeps the top of
    // the range on the last colour of its direction, which rounding could
    // miss by one (past the first colour when reversed).
    if (maxValue != minValue && colourCount > 1) {
        for (int32_t i = 0; i < pixelCount; ++i) {
            if (std::isnan(image[i])) continue;
            minValue = std::min<double>(minValue, image[i]);
            maxValue = std::max<double>(maxValue, image[i]);
        }
        const double range = maxValue - minValue;
        const double top = colourCount - 1;
        colourScale = top / range;
        if (reverseColours)
            while (range * colourScale > top) colourScale = std::nextafter(colourScale, 0.0);
        else
            while (range * colourScale < top) colourScale = std::nextafter(colourScale, HUGE_VAL);
    }
    GdiFlush();
    uint8_t* lowest = mainImage->pixelRowStart();
    if (!lowest) return;
    writeColourIndexes(lowest, std::abs(mainImage->rowStride), nanColourIndex());
    showPreview(0);
}

// ---- the copy to the window ----------------------------------------------------------------------

void plotPane::showPreview(int32_t background) {
    if (!window) return;
    keptPort kept;
    HDC dc = GetDC(window);
    if (!dc) return;
    HPALETTE oldPalette = nullptr;
    if (mainImage && mainImage->palette) {
        oldPalette = SelectPalette(dc, mainImage->palette, background ? TRUE : FALSE);
        RealizePalette(dc);
    }
    fitToLayout(0);
    drawFocusFrame(window, hasFocus);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const bool drawable = mainImage && state > PREVIEW_COMPUTING && numberType >= 1 &&
                          numberType <= 256 && pointCount > 1;
    // What the pane says: its message, or the labels of a volume.
    char said[80] = "";
    if (drawable && dimensionCount < 3) {
        if (keepAspect) {
            fillWithWindowColour(dc, client);
            FrameRect(dc, &client, black);
        }
        const bool flip = dimensionCount == 2 && !showHistogram;
        mainImage->copyTo(dc, flip ? mirrored(innerRect) : innerRect);
        FrameRect(dc, &client, black);
    } else if (drawable && compositeImage) {
        const int32_t layers = std::max(dimensionSizes[2], 1);
        const double d = 1.0 - static_cast<double>(layer) / layers;
        // The composite's own coordinates start at frameRect's top left.
        const int32_t ox = frameRect.left, oy = frameRect.top;
        HDC cdc = compositeImage->deviceContext();
        {
            keptPort drawing;
            compositeImage->makeCurrent();
            RECT all{0, 0, compositeImage->width, compositeImage->height};
            fillWithWindowColour(cdc, all);
            SetTextColor(cdc, RGB(0, 0, 0));
            char label[64];
            std::snprintf(label, sizeof label, "Layer: %d", static_cast<int>(layer));
            drawTextAt(cdc, boxX() + kLayerLabelX - ox, boxY() - oy, label);
            std::snprintf(said, sizeof said, "%s", label);
            if (dimensionCount == 4) {
                std::snprintf(label, sizeof label, "Chunk: %lld", static_cast<long long>(chunk));
                drawTextAt(cdc, boxX() + kChunkLabelX - ox, boxY() - kChunkLabelY - oy, label);
                std::snprintf(said + std::strlen(said), sizeof said - std::strlen(said), " %s",
                              label);
            }
            RGBForeColor(kBlack);
            MoveTo(s16(boxCorners[0] - ox), s16(boxCorners[kBoxCorners] - oy));
            for (int32_t i = 1; i < kBoxCorners; ++i)
                QVLineTo(s16(boxCorners[i] - ox), s16(boxCorners[kBoxCorners + i] - oy));
            const hostRect place = moved(innerRect, static_cast<int32_t>(-kBoxDepth * d) - ox,
                                         static_cast<int32_t>(kBoxDepth * d) - oy);
            mainImage->orTo(cdc, showHistogram ? place : mirrored(place));
            if (showBox) {
                MoveTo(s16(boxX() - ox), s16(boxY() - oy));
                Line(0, s16(-boxFaceHeight));
                Line(s16(-boxFaceWidth), 0);
                MoveTo(s16(boxX() - ox), s16(boxY() - boxFaceHeight - oy));
                Line(kBoxDepth, -kBoxDepth);
            }
            if (hasFocus) compositeImage->frame();
        }
        compositeImage->copyTo(dc, frameRect);
        FrameRect(dc, &client, black);
    } else {
        fillWithWindowColour(dc, client);
        char text[80];
        messageText(text, sizeof text);
        std::snprintf(said, sizeof said, "%s", text);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        drawTextAt(dc, (client.left + client.right - textWidth(dc, text)) / 2,
                   (client.top + client.bottom) / 2, text);
        if (oldFont) SelectObject(dc, oldFont);
        FrameRect(dc, &client, black);
    }
    // The window's text is what the pane says (empty for a plain picture):
    // readers of the window see it too.
    char was[80] = "";
    GetWindowTextA(window, was, sizeof was);
    if (std::strcmp(was, said) != 0) SetWindowTextA(window, said);
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
    ReleaseDC(window, dc);
}

}  // namespace vistrel
