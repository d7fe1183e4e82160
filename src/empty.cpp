// Keeps the window library non-empty while its folders have no sources yet.
namespace plyvane_ui_anchor { int anchor = 0; }
