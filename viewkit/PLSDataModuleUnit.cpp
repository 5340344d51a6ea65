#include "viewkit/PLSDataModuleUnit.h"

namespace {

TPLSDataModule *GModule = nullptr;

} // namespace

TPLSDataModule *GetPLSDataModule() { return GModule; }

void SetPLSDataModule(TPLSDataModule *Module) { GModule = Module; }
