#include "ui/resources/icons.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <mutex>

// The pictures are compiled into a static library: their registration must be asked for
// explicitly, and Q_INIT_RESOURCE cannot stand inside a namespace.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tabellon {
namespace {

// Every picture is made from its SVG once and then shared: a tree of thousands of nodes would
// otherwise parse the same file for each node. The pictures go with the application object.
QHash<QString, QIcon>& MadeIcons() {
    static QHash<QString, QIcon> icons;
    return icons;
}

void ForgetIcons() {
    MadeIcons().clear();
}

QIcon LoadIcon(const char* name) {
    static std::once_flag registered;
    std::call_once(registered, RegisterIconResources);
    QHash<QString, QIcon>& icons = MadeIcons();
    const QString key = QLatin1String(name);
    if (const auto found = icons.constFind(key); found != icons.constEnd()) return *found;
    if (icons.isEmpty()) qAddPostRoutine(ForgetIcons);
    return icons
        .insert(key, QIcon(QStringLiteral(":/tabellon/icons/") + key + QStringLiteral(".svg")))
        .value();
}

struct SlotPicture {
    int slot;
    const char* name;
};

constexpr SlotPicture kTreePictures[] = {
    {kImageTable, "tree_table"},
    {kImageView, "tree_view"},
    {kImageField, "tree_field"},
    {kImageIndex, "tree_index"},
    {kImagePrimaryKey, "tree_primary_key"},
    {kImageTrigger, "tree_trigger"},
};

constexpr SlotPicture kToolPictures[] = {
    {kToolConnect, "tool_connect"},
    {kToolRefresh, "tool_refresh"},
    {kToolHelp, "tool_help"},
    {kToolAbout, "tool_about"},
    {kToolDefinition, "tool_definition"},
    {kToolShowData, "tool_show_data"},
    {kToolCodeSnippet, "tool_code_snippet"},
    {kToolNewWindow, "tool_new_window"},
    {kToolBuilder, "tool_builder"},
    {kToolDiagram, "tool_diagram"},
};

template <std::size_t N>
QIcon PictureOf(const SlotPicture (&pictures)[N], int slot) {
    for (const SlotPicture& picture : pictures) {
        if (picture.slot == slot) return LoadIcon(picture.name);
    }
    return QIcon();
}

}  // namespace

QIcon TreeIcon(int slot) {
    return PictureOf(kTreePictures, slot);
}

QIcon ToolIcon(int slot) {
    return PictureOf(kToolPictures, slot);
}

QIcon ProgramIcon() {
    return LoadIcon("program");
}

}  // namespace tabellon
