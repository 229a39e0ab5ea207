/*
 * Defines the one global nickname field that windows read through their buttons.
 */
#include "client/edit/plain_edit.h"

CPlainEdit nickname_edit;
