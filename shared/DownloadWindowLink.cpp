/*
 * Hands every caller the same link object, built on first use.
 */
#include "shared/DownloadWindowLink.h"

DownloadWindowLink& DownloadWindowLink::instance()
{
    static DownloadWindowLink link;
    return link;
}
