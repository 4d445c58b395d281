import type { ErrorBannerProps } from './viewProps';

/** The error line; it stays until an operation clears the error text. */
export function ErrorBanner(props: ErrorBannerProps) {
  return <p class="error-banner">{props.text}</p>;
}
