#pragma once

#include <QStringList>

class QWidget;

// What a user would see wrong in a shown window's layout: visible controls
// lying over a sibling, and captions that do not fit in their control (text
// measured with the control's own font against the room its style leaves).
// One line per fault, naming the controls by object name or caption.
QStringList LayoutFaults(const QWidget* root);
