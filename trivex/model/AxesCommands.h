// The command language's side of the axes object: a property command with
// the index of the part it addresses before its keyword, and the
// recreation lines of the object and its parts, both through the rows of
// AxesProperties.h.
#pragma once

namespace trivex {

class axes;
class recreationText;

// One property command of the axes: an optional "=", "{", an optional
// index, a keyword of the rows, an optional "=" and ",", the value, and an
// optional "}". The index addresses one axis (-1 or none: all), one face
// (0 to 5) or the volume grids of its bits. 0, ERR_BAD_VALUE without the
// brace or for a face past the sixth, ERR_BAD_AXIS_NUMBER for an index
// past the axes (or none for a tick wave), the keyword reader's code for a
// keyword no row has, or the reader's or the setter's code.
int readAxesProperty(axes& item);

// The object's lines after its creation line: its own settings, its
// volume grids', its faces', clipping, then its axes' — a setting that all
// axes give alike once for all ("-1"), else once for each axis that
// writes it. 0 or the first failure.
int writeAxesLines(recreationText& text, const axes& item);

}  // namespace trivex
