// Smart snapping and the choice of alignment guide; see SmartSnap.h.
#include "editor/SmartSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "editor/ElementGeometry.h"
#include "model/UnicodeText.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

constexpr std::string_view kShapeKeyPrefix = "shape:";
constexpr std::string_view kPinKeyPrefix = "pin:";
constexpr std::string_view kTextKey = "text";

// `text` with every occurrence of `token` taken out, in one pass from the left.
std::string removeEvery(std::string_view text, std::string_view token) {
    // One pass over the input means that a token formed by joining the remaining pieces stays:
    // taking "ab" out of "aabb" leaves "ab". The token must not be empty, as the search would then
    // match the same place forever.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(token); at != std::string_view::npos;
         at = text.find(token, from)) {
        out += text.substr(from, at - from);
        from = at + token.size();
    }
    out += text.substr(from);
    return out;
}

bool isExcluded(const std::optional<SelectedElementRef>& excludeRef, ElementKind kind,
                std::size_t index) {
    // The kind counts as well as the index because shapes, pins and texts are numbered separately:
    // excluding pin 2 keeps text 2.
    return excludeRef && excludeRef->kind == kind &&
           excludeRef->index == static_cast<std::int64_t>(index);
}

ElementGeometry pinPeerGeometry(const PinAnnotation& pin) {
    // A scale of 2 gives a half extent of 40; a scale of 0.2 is raised to 0.5 and gives 10.
    const double half = kPinPeerHalfExtent * std::max(pin.scale, kPinPeerMinScale);
    return {pin.x, pin.y, half, half};
}

ElementGeometry textPeerGeometry(const TextAnnotation& text, const render::TextMeasurer& measurer) {
    const render::Rect r = render::textBox(text, measurer);
    // The centre comes from the measured box, and the minimums widen only the extents, so they
    // never shift the alignment. A box 10 wide at x 100 has its centre at 105 and a half width of
    // 12 instead of 5.
    return {r.x + r.width / 2, r.y + r.height / 2, std::max(r.width / 2, kTextPeerMinHalfWidth),
            std::max(r.height / 2, kTextPeerMinHalfHeight)};
}

double centreDistance(const ElementGeometry& g, double x, double y) {
    return std::hypot(g.cx - x, g.cy - y);
}

}  // namespace

std::string elementTypeKey(const ShapeAnnotation& shape) {
    // getAllSameTypeGeometries takes these keys apart by the same prefixes, so both must change
    // together.
    return std::string(kShapeKeyPrefix) + shape.type;
}

std::string elementTypeKey(const PinAnnotation& pin) {
    return std::string(kPinKeyPrefix) + pin.baseType;
}

std::string elementTypeKey(const TextAnnotation&) {
    return std::string(kTextKey);
}

std::optional<std::string> elementTypeKey(const PageAnnotations& page,
                                          const SelectedElementRef& ref) {
    if (ref.index < 0) return std::nullopt;
    const auto index = static_cast<std::uint64_t>(ref.index);
    if (ref.kind == ElementKind::shape && index < page.shapes.size()) {
        return elementTypeKey(page.shapes[index]);
    }
    if (ref.kind == ElementKind::pin && index < page.pins.size())
        return elementTypeKey(page.pins[index]);
    if (ref.kind == ElementKind::text && index < page.texts.size())
        return elementTypeKey(page.texts[index]);
    return std::nullopt;
}

std::vector<ElementGeometry> getAllSameTypeGeometries(
    const PageAnnotations& page, std::string_view typeKey,
    const std::optional<SelectedElementRef>& excludeRef, const render::TextMeasurer& measurer) {
    std::vector<ElementGeometry> peers;
    if (typeKey.starts_with(kShapeKeyPrefix)) {
        const std::string type = removeEvery(typeKey, kShapeKeyPrefix);
        for (std::size_t i = 0; i < page.shapes.size(); ++i) {
            if (isExcluded(excludeRef, ElementKind::shape, i)) continue;
            // Canonical equality lets an accented type name match whether its accents are stored
            // composed or as separate marks.
            if (!unicode::canonicallyEqual(page.shapes[i].type, type)) continue;
            peers.push_back(shapeGeometry(page.shapes[i], kShapePeerMinHalfExtent));
        }
    } else if (typeKey.starts_with(kPinKeyPrefix)) {
        const std::string baseType = removeEvery(typeKey, kPinKeyPrefix);
        for (std::size_t i = 0; i < page.pins.size(); ++i) {
            if (isExcluded(excludeRef, ElementKind::pin, i)) continue;
            if (!unicode::canonicallyEqual(page.pins[i].baseType, baseType)) continue;
            peers.push_back(pinPeerGeometry(page.pins[i]));
        }
        // A device nobody else has on the page still lines up with the other devices.
        if (peers.empty()) {
            for (std::size_t i = 0; i < page.pins.size(); ++i) {
                if (!isExcluded(excludeRef, ElementKind::pin, i)) {
                    peers.push_back(pinPeerGeometry(page.pins[i]));
                }
            }
        }
    } else if (typeKey == kTextKey) {
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            if (!isExcluded(excludeRef, ElementKind::text, i)) {
                peers.push_back(textPeerGeometry(page.texts[i], measurer));
            }
        }
    }
    return peers;
}

// Works in two passes: the first ranks the candidates within maxTol, the second gathers everything
// in line with the winner. Counting company for each candidate makes the cost quadratic in their
// number.
std::optional<AxisAlignment> findBestAxisAlignment(double targetCx, double targetCy,
                                                   const std::vector<ElementGeometry>& candidates,
                                                   bool isHorizontal, double maxTol) {
    const auto axis = [isHorizontal](const ElementGeometry& g) {
        return isHorizontal ? g.cy : g.cx;
    };
    const double target = isHorizontal ? targetCy : targetCx;
    // Being in line does not carry over from one pair to the next: of centres at 100, 103 and 106,
    // the middle one is in line with both others, but the outer two are not in line with each
    // other. A group therefore depends on which candidate is chosen.
    const auto inLine = [&](const ElementGeometry& a, const ElementGeometry& b) {
        return std::abs(axis(a) - axis(b)) <= kPeerAlignmentTolerance;
    };

    struct Ranked {
        std::size_t index = 0;
        double adjusted = 0;      // axis distance, less the bonus when in company
        std::size_t company = 0;  // candidates in line with it, itself included
        double centreDistance = 0;
    };
    std::optional<Ranked> best;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ElementGeometry& g = candidates[i];
        const double distance = std::abs(axis(g) - target);
        // The negated form also drops a NaN distance, which would upset the ranking below.
        if (!(distance <= maxTol)) continue;
        // Company is counted among all candidates, including those farther than maxTol from the
        // target.
        const auto company = static_cast<std::size_t>(
            std::count_if(candidates.begin(), candidates.end(),
                          [&](const ElementGeometry& other) { return inLine(g, other); }));
        // A lone peer 3 away keeps 3, while a peer 7 away in a row of three gets 2. They differ by
        // 1, which is a tie, so the row wins on company. At 11 away the row gets 6, and the lone
        // peer wins.
        const Ranked a{i, company > 1 ? distance - kAlignmentCompanyBonus : distance, company,
                       centreDistance(g, targetCx, targetCy)};
        if (!best) {
            best = a;
            continue;
        }
        const Ranked& b = *best;
        bool ranksBefore = false;
        // The tie band makes this order non-transitive: adjusted distances 0 and 2 tie, 2 and 4
        // tie, yet 0 beats 4. It therefore cannot serve as a sort comparator, and the outcome can
        // depend on list order. On a full tie the earlier candidate stays.
        if (std::abs(a.adjusted - b.adjusted) > kAlignmentTieDistance) {
            ranksBefore = a.adjusted < b.adjusted;
        } else if (a.company == b.company) {
            ranksBefore = a.centreDistance < b.centreDistance;
        } else {
            ranksBefore = a.company > b.company;
        }
        if (ranksBefore) best = a;
    }
    if (!best) return std::nullopt;

    AxisAlignment result;
    const ElementGeometry& chosen = candidates[best->index];
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The chosen one is named outright: a centre that is not finite is in line with nothing,
        // itself included.
        if (i == best->index || inLine(candidates[i], chosen)) {
            result.peers.push_back(candidates[i]);
        }
    }
    // The peers are never empty, as the chosen one is always among them. The primary is nearest in
    // a straight line and need not be the chosen one, so its axis value can differ from the chosen
    // one's by up to kPeerAlignmentTolerance.
    result.primary = *std::min_element(result.peers.begin(), result.peers.end(),
                                       [&](const ElementGeometry& a, const ElementGeometry& b) {
                                           return centreDistance(a, targetCx, targetCy) <
                                                  centreDistance(b, targetCx, targetCy);
                                       });
    return result;
}

SmartSnapResult computeSmartSnap(const PageAnnotations& page, std::string_view typeKey,
                                 const std::optional<SelectedElementRef>& excludeRef, double rawCx,
                                 double rawCy, double halfW, double halfH, double snapTol,
                                 double guideTol, const render::TextMeasurer& measurer) {
    SmartSnapResult result{rawCx, rawCy, std::nullopt};
    const std::vector<ElementGeometry> peers =
        getAllSameTypeGeometries(page, typeKey, excludeRef, measurer);
    if (peers.empty()) return result;
    // These refer into the result, so each return below carries whatever snapping has been done,
    // with or without a guide.
    double& cx = result.cx;
    double& cy = result.cy;

    bool snappedH = false;
    bool snappedV = false;
    // The y axis snaps first, and the x search then starts from the new cy, which can change which
    // peer is nearest. With a tolerance of 14, a centre at y 207 moves to a peer at y 200.
    if (const auto level = findBestAxisAlignment(cx, cy, peers, true, snapTol)) {
        cy = level->primary.cy;
        snappedH = true;
    }
    if (const auto line = findBestAxisAlignment(cx, cy, peers, false, snapTol)) {
        cx = line->primary.cx;
        snappedV = true;
    }

    // Both axes are searched again from the snapped centre with the guide's own tolerance, so an
    // axis that did not snap can still supply the guide.
    const auto h = findBestAxisAlignment(cx, cy, peers, true, guideTol);
    const auto v = findBestAxisAlignment(cx, cy, peers, false, guideTol);
    if (!h && !v) return result;
    constexpr double kNone = std::numeric_limits<double>::max();
    // Measured afresh because it can be above zero even after a snap: moving cx may have made
    // another peer in the row the primary.
    const double dH = h ? std::abs(cy - h->primary.cy) : kNone;
    const double dV = v ? std::abs(cx - v->primary.cx) : kNone;

    bool horizontal = false;
    if (!h || !v) {
        horizontal = h.has_value();
    } else if (snappedH != snappedV) {
        horizontal = snappedH;
    } else {
        const std::size_t nH = h->peers.size();
        const std::size_t nV = v->peers.size();
        const double reach = kCrowdedAlignmentReachFactor * snapTol;
        // Reached when both axes snapped or neither did. The axis with more peers wins while
        // within reach, otherwise the nearer one, and horizontal on equal terms. With snapTol 14
        // the reach is 25.2: three peers level at 20 beat one in column at 5, but at 30 they lose
        // to it.
        horizontal = (nH > nV && dH <= reach) || (dH <= dV && !(nV > nH && dV <= reach));
    }

    const AxisAlignment& chosen = horizontal ? *h : *v;
    const ElementGeometry& p = chosen.primary;
    // This is the distance between centres, not the gap to the line, so an element exactly in line
    // but 100 away from its peer still gets a guide.
    const double distance = std::hypot(cx - p.cx, cy - p.cy);
    // Written so that a distance of NaN (a centre that is not finite) shows no guide either.
    if (!(distance > kMinGuideDistance)) return result;

    SmartAlignmentGuide guide;
    guide.isHorizontalLevel = horizontal;
    guide.isSnapped = horizontal ? snappedH || dH <= kGuideSnappedDistance
                                 : snappedV || dV <= kGuideSnappedDistance;
    guide.refCx = p.cx;
    guide.refCy = p.cy;
    // The peer's edges use its half extents with the minimums applied, while the target's use
    // halfW and halfH as passed in.
    guide.refBottomY = p.cy + p.halfH;
    guide.refRightX = p.cx + p.halfW;
    guide.targetCx = cx;
    guide.targetCy = cy;
    guide.targetLeftX = cx - halfW;
    guide.targetTopY = cy - halfH;
    guide.targetBottomY = cy + halfH;
    guide.targetRightX = cx + halfW;
    guide.distancePx = distance;
    guide.alignedPeers = chosen.peers;
    result.guide = std::move(guide);
    return result;
}

}  // namespace kestrin::editor
