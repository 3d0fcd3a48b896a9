#pragma once
#include <QString>

class QWidget;
struct FolderScan;

// What the viewer's windows share: the picture count of a folder with the progress window,
// the folder chooser and the file test.
namespace mod_globals {
// The bare name of the last picture the last count met.
QString& LastPictureName();
// One listing of the folder, counted with the progress window's caption "Counting supported
// images, please wait..." and one yield per file. Sets LastPictureName when it met a picture.
FolderScan CountSupportedPictures(const QString& folder);
// A folder of `count` == 1 pictures: says so and opens its picture (LastPictureName) in a
// picture window instead of a show. True when it did.
bool OpenSingleInsteadOfShow(const QString& folder, int count);
// The folder chosen ("Select Your Folder"), "" on cancel.
QString SelectFolder(QWidget* owner);
// True for an existing file; a folder or an empty path gives false.
bool PathExists(const QString& path);
}
