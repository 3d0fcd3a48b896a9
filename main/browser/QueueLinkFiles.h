#pragma once
#include <QString>

// The link lines of the queued sites: each add appends what download.txt holds to
// 1download.txt; a queue run puts them in place of download.txt for the download step.
namespace QueueLinkFiles {
QString collected();   // dataDir()/1download.txt
QString current();     // dataDir()/download.txt
// Appends download.txt's lines to 1download.txt (created when missing). Without a readable
// download.txt nothing changes. False when lines were there but could not be appended.
bool collect();
// 1download.txt replaces download.txt and is removed; without it nothing changes.
// False when the replacement failed (both files are then as they were).
bool handToRun();
// Removes 1download.txt when it exists.
void discard();
}
