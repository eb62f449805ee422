#pragma once

#include <QString>

#include <optional>

class QWidget;

// The open panel for the composer's photo: one existing image file, no folders.
namespace PhotoFileChooser {

// Asks modally over parent; nothing when the user cancels.
std::optional<QString> choose(QWidget *parent);

// Where the dialog opens: the pictures folder when there is one, else the home folder.
QString startFolder();

// One filter with the name patterns of every image type the system knows.
QString nameFilter();

} // namespace PhotoFileChooser
