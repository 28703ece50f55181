#include "services/pdf/PdfOverlay.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <map>
#include <set>

#include "services/pdf/PdfPages.h"

namespace kestrin::services {
namespace {

QString what(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

std::shared_ptr<QPDF> quietPdf() {
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    return pdf;
}

QPDFObjectHandle text(const QString& value) {
    return QPDFObjectHandle::newUnicodeString(value.toStdString());
}

// Adds `object` to `groups` when it is an optional content group.
void addIfGroup(QPDFObjectHandle object, std::map<QPDFObjGen, QPDFObjectHandle>& groups) {
    if (object.isDictionary() && object.isIndirect() &&
        object.getKey("/Type").isNameAndEquals("/OCG")) {
        groups.emplace(object.getObjGen(), object);
    }
}

// Adds the optional content groups that `object` (a /Properties entry or an /OC value)
// names to `groups`: an /OCG itself, or the groups of an /OCMD.
void collectGroups(QPDFObjectHandle object, std::map<QPDFObjGen, QPDFObjectHandle>& groups) {
    if (!object.isDictionary()) return;
    addIfGroup(object, groups);
    if (!object.getKey("/Type").isNameAndEquals("/OCMD")) return;
    QPDFObjectHandle members = object.getKey("/OCGs");
    if (members.isArray()) {
        for (const QPDFObjectHandle& member : members.aitems()) addIfGroup(member, groups);
    } else {
        addIfGroup(members, groups);
    }
}

// Forms nest deeper than this only in files made to exhaust a reader.
constexpr int kMaxFormDepth = 32;

// Marks the optional content groups our exports make, so a later export finds them again.
constexpr const char* kOurLayerKey = "/KdLayer";

// The groups that the resources (and, within them, the forms) of a page refer to.
void collectUsedGroups(QPDFObjectHandle resources, std::set<QPDFObjGen>& seen,
                       std::map<QPDFObjGen, QPDFObjectHandle>& groups, int depth = 0) {
    if (!resources.isDictionary() || depth > kMaxFormDepth) return;
    if (resources.isIndirect() && !seen.insert(resources.getObjGen()).second) return;
    QPDFObjectHandle properties = resources.getKey("/Properties");
    if (properties.isDictionary()) {
        for (auto& [name, value] : properties.ditems()) collectGroups(value, groups);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (auto& [name, xobject] : xobjects.ditems()) {
        if (!xobject.isStream()) continue;
        if (!seen.insert(xobject.getObjGen()).second) continue;
        collectGroups(xobject.getDict().getKey("/OC"), groups);
        collectUsedGroups(xobject.getDict().getKey("/Resources"), seen, groups, depth + 1);
    }
}

// The optional content groups a document without /OCProperties already uses. Readers ignore
// them while the document registers no groups; once it does, a group it leaves out may be
// taken as off (poppler hides its content), so they are registered, on, as they were shown.
std::vector<QPDFObjectHandle> unregisteredGroups(QPDF& base) {
    std::map<QPDFObjGen, QPDFObjectHandle> groups;
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(base).getAllPages()) {
        collectUsedGroups(page.getAttribute("/Resources", false), seen, groups);
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        if (!annotations.isArray()) continue;
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            if (annotation.isDictionary()) collectGroups(annotation.getKey("/OC"), groups);
        }
    }
    std::vector<QPDFObjectHandle> used;
    for (auto& [id, group] : groups) used.push_back(group);
    return used;
}

// The array `key` of `dictionary`, made when it has none.
QPDFObjectHandle arrayIn(QPDFObjectHandle dictionary, const char* key) {
    QPDFObjectHandle array = dictionary.getKey(key);
    if (!array.isArray()) {
        array = QPDFObjectHandle::newArray();
        dictionary.replaceKey(key, array);
    }
    return array;
}

// Removes every entry of `array` that is `object`.
void removeFrom(QPDFObjectHandle array, const QPDFObjectHandle& object) {
    if (!array.isArray()) return;
    for (int i = array.getArrayNItems() - 1; i >= 0; --i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (item.isIndirect() && item.getObjGen() == object.getObjGen()) array.eraseItem(i);
    }
}

// A group an earlier export of ours made for the layer `name`, in the document's groups.
QPDFObjectHandle ourGroupNamed(QPDFObjectHandle all, const std::string& name) {
    for (QPDFObjectHandle group : all.aitems()) {
        if (group.isDictionary() && group.isIndirect() && group.getKey(kOurLayerKey).isBool() &&
            group.getKey("/Name").isString() && group.getKey("/Name").getUTF8Value() == name) {
            return group;
        }
    }
    return QPDFObjectHandle::newNull();
}

// Adds `form` to the page's resources under a name no resource of the page uses yet.
std::string addForm(QPDFPageObjectHelper& page, const QPDFObjectHandle& form) {
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    int suffix = 1;
    const std::string name = resources.getUniqueResourceName("/KdLayer", suffix);
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    } else if (xobjects.isIndirect()) {
        // Shared between pages: this page gets its own copy to add to.
        xobjects = xobjects.shallowCopy();
        resources.replaceKey("/XObject", xobjects);
    }
    xobjects.replaceKey(name, form);
    return name;
}

}  // namespace

OpenedPdf openPdfFile(const QString& path) {
    try {
        auto pdf = quietPdf();
        const QByteArray file = path.toLocal8Bit();
        pdf->processFile(file.constData());
        pdf->getAllPages();
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, what(error)};
    }
}

OpenedPdf openPdfBytes(const QByteArray& bytes, const QString& description) {
    try {
        auto pdf = quietPdf();
        pdf->processMemoryFile(description.toStdString().c_str(), bytes.constData(),
                               static_cast<std::size_t>(bytes.size()));
        pdf->getAllPages();
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, what(error)};
    }
}

int pdfPageCount(QPDF& pdf) {
    return static_cast<int>(pdf.getAllPages().size());
}

QString appendPages(QPDF& base, QPDF& from) {
    try {
        QPDFPageDocumentHelper pages(base);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(from).getAllPages()) {
            pages.addPage(page, false);
        }
        return {};
    } catch (const std::exception& error) {
        return what(error);
    }
}

void setDocumentInfo(QPDF& base, const QString& title, const QString& creator) {
    QPDFObjectHandle trailer = base.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = base.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", text(title));
    info.replaceKey("/Creator", text(creator));
}

std::map<int, QPDFObjectHandle> layerGroups(QPDF& base, const std::vector<std::string>& names,
                                            const std::vector<bool>& hidden,
                                            const std::set<int>& layers) {
    std::map<int, QPDFObjectHandle> groups;
    if (layers.empty()) return groups;
    QPDFObjectHandle root = base.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    std::vector<QPDFObjectHandle> alreadyUsed;
    if (!properties.isDictionary()) {
        alreadyUsed = unregisteredGroups(base);
        properties = QPDFObjectHandle::newDictionary();
        root.replaceKey("/OCProperties", properties);
    }
    QPDFObjectHandle all = arrayIn(properties, "/OCGs");
    QPDFObjectHandle defaults = properties.getKey("/D");
    if (!defaults.isDictionary()) {
        defaults = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/D", defaults);
    }
    QPDFObjectHandle order = arrayIn(defaults, "/Order");
    QPDFObjectHandle on = arrayIn(defaults, "/ON");
    for (const QPDFObjectHandle& group : alreadyUsed) {
        all.appendItem(group);
        on.appendItem(group);
    }
    for (const int layer : layers) {
        const std::string& name = names.at(static_cast<std::size_t>(layer));
        // A blueprint that is an export of ours keeps one group per layer, however often it
        // goes out and comes back.
        QPDFObjectHandle group = ourGroupNamed(all, name);
        if (group.isNull()) {
            auto made = QPDFObjectHandle::newDictionary();
            made.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
            made.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name));
            made.replaceKey(kOurLayerKey, QPDFObjectHandle::newBool(true));
            group = base.makeIndirectObject(made);
            all.appendItem(group);
        } else {
            removeFrom(order, group);
            removeFrom(on, group);
            removeFrom(defaults.getKey("/OFF"), group);
        }
        order.appendItem(group);
        const bool off = static_cast<std::size_t>(layer) < hidden.size() &&
                         hidden[static_cast<std::size_t>(layer)];
        if (off) {
            arrayIn(defaults, "/OFF").appendItem(group);
        } else {
            on.appendItem(group);
        }
        groups.emplace(layer, group);
    }
    return groups;
}

QString placeLayers(QPDF& base, QPDF* layers, const std::vector<std::string>& layerNames,
                    const std::vector<bool>& hiddenLayers,
                    const std::vector<LayerPlacement>& placements) {
    if (placements.empty()) return {};
    if (!layers) return QStringLiteral("no markup layers to place");
    try {
        std::vector<QPDFPageObjectHelper> layerPages =
            QPDFPageDocumentHelper(*layers).getAllPages();
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(base).getAllPages();
        std::set<int> used;
        for (const LayerPlacement& placement : placements) used.insert(placement.layer);
        const std::map<int, QPDFObjectHandle> groups =
            layerGroups(base, layerNames, hiddenLayers, used);

        std::map<int, std::string> drawn;  // page → content that places its layers
        for (const LayerPlacement& placement : placements) {
            QPDFPageObjectHelper& page = pages.at(static_cast<std::size_t>(placement.page));
            QPDFPageObjectHelper layerPage =
                layerPages.at(static_cast<std::size_t>(placement.layerPage));
            QPDFObjectHandle form = base.copyForeignObject(layerPage.getFormXObjectForPage(false));
            form.getDict().replaceKey("/OC", groups.at(placement.layer));
            const std::string name = addForm(page, form);
            // The visible box, with the page's rotation and user unit undone, so the layer
            // stands as the page is shown.
            drawn[placement.page] +=
                page.placeFormXObject(form, name, visibleBox(page), true, true, true);
        }
        for (const auto& [index, content] : drawn) {
            QPDFPageObjectHelper& page = pages.at(static_cast<std::size_t>(index));
            // The page's own content keeps its graphics state to itself.
            page.addPageContents(QPDFObjectHandle::newStream(&base, "q\n"), true);
            page.addPageContents(QPDFObjectHandle::newStream(&base, "\nQ\n" + content), false);
        }
        return {};
    } catch (const std::exception& error) {
        return what(error);
    }
}

}  // namespace kestrin::services
