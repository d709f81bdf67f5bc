#include "ui/resources/icons.h"

#include <QString>
#include <mutex>

// The pictures are compiled into a static library: their registration must be asked for
// explicitly, and Q_INIT_RESOURCE cannot stand inside a namespace.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tabellon {
namespace {

QIcon LoadIcon(const char* name) {
    static std::once_flag registered;
    std::call_once(registered, RegisterIconResources);
    return QIcon(QStringLiteral(":/tabellon/icons/") + QLatin1String(name) +
                 QStringLiteral(".svg"));
}

}  // namespace

QIcon TreeIcon(int slot) {
    switch (slot) {
        case kImageTable:
            return LoadIcon("tree_table");
        case kImageView:
            return LoadIcon("tree_view");
        case kImageField:
            return LoadIcon("tree_field");
        case kImageIndex:
            return LoadIcon("tree_index");
        case kImagePrimaryKey:
            return LoadIcon("tree_primary_key");
        case kImageTrigger:
            return LoadIcon("tree_trigger");
        default:
            return QIcon();
    }
}

QIcon ToolIcon(int slot) {
    switch (slot) {
        case kToolConnect:
            return LoadIcon("tool_connect");
        case kToolRefresh:
            return LoadIcon("tool_refresh");
        case kToolHelp:
            return LoadIcon("tool_help");
        case kToolAbout:
            return LoadIcon("tool_about");
        case kToolDefinition:
            return LoadIcon("tool_definition");
        case kToolShowData:
            return LoadIcon("tool_show_data");
        case kToolCodeSnippet:
            return LoadIcon("tool_code_snippet");
        case kToolNewWindow:
            return LoadIcon("tool_new_window");
        case kToolBuilder:
            return LoadIcon("tool_builder");
        default:
            return QIcon();
    }
}

QIcon ProgramIcon() {
    return LoadIcon("program");
}

}  // namespace tabellon
