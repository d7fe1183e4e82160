#pragma once
// The deck naming its window.
class TfrmMain;
