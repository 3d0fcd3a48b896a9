#pragma once

class frmSkin2;

// Screenshot content of the page search.
namespace ScanScenes {
// Shows the result of a scan of a sample gallery page, as the end of search leaves it.
void showSampleResult(frmSkin2& f);
}
