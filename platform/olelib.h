// The COM functions the program calls, looked up in ole32 and oleaut32 at their first call, so
// that a start which shows no page and decodes no compressed picture never loads those
// libraries. When a library cannot be loaded the calls fail (E_NOTIMPL, null) or do nothing.
#pragma once
#include <ole2.h>

namespace olelib {

HRESULT OleInitialize();
// An in-process server's object.
HRESULT CoCreateInstance(REFCLSID clsid, REFIID iid, void** object);
HRESULT OleSetContainedObject(IUnknown* object, BOOL contained);
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream);
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL keepOriginalFormat, REFIID iid,
                       void** picture);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

} // namespace olelib
