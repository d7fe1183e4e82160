#pragma once

#include <functional>

class QWidget;

// The visual editor open on a small deck of its own, its objects drawn by the
// engine, handed to `shoot` under the name "visual_editor".
void ShootVisualEditor(const std::function<void(QWidget&, const char*)>& shoot);
