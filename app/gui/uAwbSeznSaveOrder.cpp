// Document forms kept until their document is written.
#include "uAwbSezn.h"

namespace {

TFormsFreedAfterSave* OpenScope = nullptr;

} // namespace

TFormsFreedAfterSave::TFormsFreedAfterSave() : m_previous(OpenScope)
{
    OpenScope = this;
}

TFormsFreedAfterSave::~TFormsFreedAfterSave()
{
    OpenScope = m_previous;
    // Each form saves its own state as it goes; a failure there is the form's to log.
    m_forms.clear();
}

void TFormsFreedAfterSave::Release(std::unique_ptr<TFormVx> form)
{
    if (OpenScope)
        OpenScope->m_forms.push_back(std::move(form));
}
