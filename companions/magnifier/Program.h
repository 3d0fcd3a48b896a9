#pragma once
// The program's own modules are added beside this header.
