// The window icon: the main icon's images, with the larger ones of the
// program's icon theme, for the task bars and window switchers that show a
// window's icon at more than 32 pixels.
#pragma once

#include <QIcon>

// The folder of the resources that hold the larger images, one file to a
// subfolder named for its size, as a theme holds them (48x48/quadrane.png).
inline constexpr char WindowIconFolder[] = ":/icons";

// Returns Icon with every image under WindowIconFolder added whose size
// Icon has no image of; Icon's own images stay as they are. Icon unchanged
// when the folder is missing or empty.
QIcon WithLargerImages(const QIcon& Icon);
