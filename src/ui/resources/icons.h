#pragma once

#include <QIcon>

namespace tabellon {

// Image slots of the object tree (the data module's image list holds 18; these are the ones the
// tree shows).
enum TreeImage {
    kImageTable = 3,
    kImageView = 4,
    kImageField = 10,
    kImageIndex = 11,
    kImagePrimaryKey = 12,
    kImageTrigger = 14,
};

// Image slots of the main window's tool buttons and pop-up entries.
enum ToolImage {
    kToolConnect = 0,
    kToolRefresh = 1,
    kToolHelp = 2,
    kToolAbout = 3,
    kToolDefinition = 4,
    kToolShowData = 5,
    kToolCodeSnippet = 6,
    kToolNewWindow = 7,
    kToolBuilder = 8,
    kToolDiagram = 9,
};

// The picture of a tree slot; slots without one give an empty icon.
QIcon TreeIcon(int slot);
// The picture of a tool slot, 0 to 9; other slots give an empty icon.
QIcon ToolIcon(int slot);
// The 32 x 32 program icon.
QIcon ProgramIcon();

}  // namespace tabellon
