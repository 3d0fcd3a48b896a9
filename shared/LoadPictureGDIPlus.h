#pragma once
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <stdexcept>

// An error raised to the caller: number, source and description.
class PictureLoadError : public std::runtime_error {
public:
    PictureLoadError(int number, QString source, QString description)
        : std::runtime_error(description.toStdString()), number(number),
          source(std::move(source)), description(std::move(description)) {}
    int number;
    QString source;
    QString description;
};

// Token of a started picture loader; 0 when it failed to start.
uint32_t StartGdiPlus();
void StopGdiPlus(const uint32_t& token);

// The picture in `fileName` drawn into a canvas of width x height pixels filled with
// `backColor` (&H00BBGGRR): stretched over it, or with keepAspect fitted and centred.
// When width or height is -1 both become the picture's natural size. A file that cannot be
// read raises PictureLoadError 999, "GDI+ Module", "Error loading picture " & fileName,
// and leaves width and height alone.
QPixmap LoadPictureGDIPlus(const QString& fileName, int& width, int& height, uint32_t backColor,
                           const bool& keepAspect);
