// The one set of sizes pins and texts are drawn with, in page units. The painter draws with
// them, and the editor's boxes, hit test and selection outline measure with them, so what is
// drawn and what is hit always agree.
#pragma once

namespace kestrin::render {

// Pins, as multiples of the pin's scale, which never counts below kPinMinScale. The symbol is
// set at kPinSymbolSize centred on the anchor; the caption at kPinCaptionSize, centred
// kPinCaptionLift above the anchor on a plate of the pin's colour.
inline constexpr double kPinMinScale = 0.5;
inline constexpr double kPinSymbolSize = 22;
inline constexpr double kPinCaptionSize = 10;
inline constexpr double kPinCaptionLift = 22;
inline constexpr double kPinCaptionPlateOpacity = 0.85;
// A pin with a status wears a ring of the status's colour round its symbol, inside its box.
inline constexpr double kPinStatusRingRadius = 15;
inline constexpr double kPinStatusRingWidth = 3;
// The box a pin occupies: from kPinBoxTop above the anchor to kPinBoxBottom below it, at least
// kPinSymbolHalfWidth either side, and the caption's half width plus kPinCaptionMargin.
inline constexpr double kPinBoxTop = 34;
inline constexpr double kPinBoxBottom = 17;
inline constexpr double kPinSymbolHalfWidth = 18;
inline constexpr double kPinCaptionMargin = 8;

// Texts: the bold system font at the text's size, never below kMinTextFontSize. As multiples
// of that size, a line rises kTextAscent above its baseline and drops kTextDescent below it,
// and baselines follow each other every kTextLinePitch; the box pads the lines by a fraction
// of the size but never less than the minimum, and rounds its corners likewise.
inline constexpr double kMinTextFontSize = 8;
inline constexpr double kTextAscent = 0.76;
inline constexpr double kTextDescent = 0.14;
inline constexpr double kTextLinePitch = 1.2;
inline constexpr double kTextPadXFactor = 0.45;
inline constexpr double kTextMinPadX = 8;
inline constexpr double kTextPadYFactor = 0.32;
inline constexpr double kTextMinPadY = 6;
inline constexpr double kTextCornerFactor = 0.25;
inline constexpr double kTextMinCorner = 4;
inline constexpr double kTextBackgroundOpacity = 0.92;

// Shapes: strokes never thinner than kMinShapeLineWidth, fills at kShapeFillOpacity of the
// shape's colour; a ruler's length label at kRulerLabelFontSize, offset from its centre.
inline constexpr double kMinShapeLineWidth = 1.5;
inline constexpr double kShapeFillOpacity = 0.32;
inline constexpr double kRulerLabelFontSize = 13;
inline constexpr double kRulerLabelOffsetX = -22;
inline constexpr double kRulerLabelOffsetY = -10;

// Below this many degrees an element counts as unrotated, so values that only drifted from 0
// through editing arithmetic leave the geometry untouched.
inline constexpr double kRotationEpsilon = 0.01;

}  // namespace kestrin::render
