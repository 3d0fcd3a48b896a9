#pragma once
class QWidget;

// Puts a form's window into or out of the always-on-top band without moving or resizing it.
void MakeTopMost(QWidget* frm);
void MakeNotTopMost(QWidget* frm);
